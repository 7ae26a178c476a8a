/*
 * Asks for access to the photo folders and passes the reply to a callback. The constructor fills
 * the folder list first, then builds two stacked pages: the question, and the chooser that takes
 * the list over. Allow, Done and Don't Allow each build a reply and hand it to answer(), while
 * Limited only turns the page. A rejected dialog goes the same way as Don't Allow. After
 * answering, the dialog deletes itself, so it has to live on the heap.
 */
#include "platform/ui/LibraryAccessDialog.h"

#include "platform/ui/LibraryFolderList.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace duet {
namespace {

QPushButton* button(const QString& title, QWidget* parent, QLayout* layout) {
    auto* made = new QPushButton(title, parent);
    // The object name is the translated title, so a lookup by name has to use the same
    // translation.
    made->setObjectName(title);
    layout->addWidget(made);
    return made;
}

} // namespace

LibraryAccessDialog::LibraryAccessDialog(std::vector<std::filesystem::path> folders,
                                         std::function<void(LibraryAccessAnswer)> answered,
                                         QWidget* parent)
    : QDialog(parent), folders_(std::move(folders)), answered_(std::move(answered)),
      pages_(new QStackedWidget(this)), list_(new LibraryFolderList(this)) {
    setObjectName(QStringLiteral("LibraryAccessDialog"));
    setWindowTitle(tr("Photo Library Access"));
    setModal(true);
    for (const auto& folder : folders_)
        list_->addFolder(folder, true);
    // The order fixes the page indexes: the question is 0 and shows first, the chooser is 1, which
    // limit() relies on.
    pages_->addWidget(makeQuestionPage());
    pages_->addWidget(makeChooserPage());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    connect(this, &QDialog::rejected, this, [this] { dontAllow(); });
}

LibraryAccessDialog::~LibraryAccessDialog() = default;

QWidget* LibraryAccessDialog::makeQuestionPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    QString names;
    for (const auto& folder : folders_)
        names += QStringLiteral("\n") + QString::fromStdString(folder.string());
    auto* text = new QLabel(tr("\"Duet\" Would Like to Access Your Photos and Videos") +
                                QStringLiteral("\n\n") +
                                tr("Duet shows the pictures and movies of these folders, so "
                                   "you can blend them, and saves its results beside them:") +
                                names,
                            page);
    text->setObjectName(QStringLiteral("message"));
    text->setWordWrap(true);
    layout->addWidget(text);
    connect(button(tr("Allow"), page, layout), &QPushButton::clicked, this, [this] { allow(); });
    connect(button(tr("Limited"), page, layout), &QPushButton::clicked, this, [this] { limit(); });
    connect(button(tr("Don't Allow"), page, layout), &QPushButton::clicked, this,
            [this] { dontAllow(); });
    return page;
}

QWidget* LibraryAccessDialog::makeChooserPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(tr("Choose the folders Duet may read:"), page));
    layout->addWidget(list_);
    connect(button(tr("Add Folder…"), page, layout), &QPushButton::clicked, list_,
            &LibraryFolderList::chooseAnotherFolder);
    connect(button(tr("Done"), page, layout), &QPushButton::clicked, this,
            [this] { finishLimited(); });
    return page;
}

void LibraryAccessDialog::allow() {
    answer({AuthorizationStatus::Authorized, folders_});
}

void LibraryAccessDialog::limit() {
    pages_->setCurrentIndex(1);
}

void LibraryAccessDialog::finishLimited() {
    // With two folders listed and one unticked, the reply carries the other alone; with none
    // ticked it is still Limited, with an empty list.
    answer({AuthorizationStatus::Limited, list_->checkedFolders()});
}

void LibraryAccessDialog::dontAllow() {
    answer({AuthorizationStatus::Denied, {}});
}

// Answers once, whichever way the dialog goes.
void LibraryAccessDialog::answer(LibraryAccessAnswer answer) {
    // The callback is taken out before it runs, so a second call, even one made from inside the
    // callback, finds null and reports nothing.
    auto answered = std::exchange(answered_, nullptr);
    if (answered) answered(std::move(answer));
    // After Esc the dialog is already hidden when rejected arrives, so accept() is skipped; a
    // button press finds it visible and closes it here.
    if (isVisible()) accept();
    deleteLater();
}

} // namespace duet
