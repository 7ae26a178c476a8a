/*
 * Edits the photo library's access and folder list, and stores both when Done is pressed. The
 * radio buttons keep chosen_ up to date, the list keeps the ticks, and answer() joins the two into
 * one reply. Nothing reaches the library until finish() runs, so closing the dialog any other way
 * drops the edits. finish() hands the reply to the library's queue and closes without waiting for
 * it.
 */
#include "platform/ui/LibrarySettingsDialog.h"

#include "platform/base/Console.h"
#include "platform/base/MainQueue.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/LibraryFolderList.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace duet {

LibrarySettingsDialog::LibrarySettingsDialog(PhotoLibrary& library, std::function<void()> changed,
                                             QWidget* parent)
    : QDialog(parent), library_(library), changed_(std::move(changed)),
      list_(new LibraryFolderList(this)), chosen_(library.authorizationStatus()) {
    setObjectName(QStringLiteral("LibrarySettingsDialog"));
    setWindowTitle(tr("Duet Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Photo Library Access"), this));
    for (auto* radio : {option(tr("Allow"), AuthorizationStatus::Authorized),
                        option(tr("Limited"), AuthorizationStatus::Limited),
                        option(tr("Don't Allow"), AuthorizationStatus::Denied)})
        layout->addWidget(radio);
    layout->addWidget(new QLabel(tr("Library folders"), this));
    // The granted folders are checked; the offered ones stay listed so they can be given back.
    for (const auto& folder : library.grantedFolders())
        list_->addFolder(folder, true);
    // A granted folder met again here keeps its tick, because adding it unchecked leaves an
    // existing row alone.
    for (const auto& folder : library.offeredFolders())
        list_->addFolder(folder, false);
    layout->addWidget(list_);
    auto* add = new QPushButton(tr("Add Folder…"), this);
    add->setObjectName(QStringLiteral("Add Folder…"));
    connect(add, &QPushButton::clicked, list_, &LibraryFolderList::chooseAnotherFolder);
    layout->addWidget(add);
    auto* doneButton = new QPushButton(tr("Done"), this);
    doneButton->setObjectName(QStringLiteral("Done"));
    connect(doneButton, &QPushButton::clicked, this, [this] { finish(); });
    layout->addWidget(doneButton);
}

QRadioButton* LibrarySettingsDialog::option(const QString& title, AuthorizationStatus status) {
    auto* radio = new QRadioButton(title, this);
    radio->setObjectName(title);
    // Set before the connection is made, so the starting tick doesn't run the handler. A status
    // that matches none of the three leaves every button unticked.
    radio->setChecked(status == chosen_);
    connect(radio, &QRadioButton::toggled, this, [this, status](bool on) {
        if (on) chosen_ = status;
    });
    return radio;
}

LibrarySettingsDialog* LibrarySettingsDialog::present(PhotoLibrary& library,
                                                      std::function<void()> changed) {
    auto* dialog = new LibrarySettingsDialog(library, std::move(changed), AppWindow::current());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

// Finds the button by the translated title option() gave it as object name and ticks it, so
// chosen_ changes through the same toggled handler as a click.
void LibrarySettingsDialog::choose(AuthorizationStatus status) {
    if (auto* radio =
            findChild<QRadioButton*>(status == AuthorizationStatus::Authorized ? tr("Allow")
                                     : status == AuthorizationStatus::Limited  ? tr("Limited")
                                                                               : tr("Don't Allow")))
        radio->setChecked(true);
}

LibraryAccessAnswer LibrarySettingsDialog::answer() const {
    switch (chosen_) {
    case AuthorizationStatus::Authorized:
        return {chosen_, list_->allFolders()};
    case AuthorizationStatus::Limited:
        return {chosen_, list_->checkedFolders()};
    default:
        // No folders go with a refusal, whatever is ticked in the list.
        return {AuthorizationStatus::Denied, {}};
    }
}

// The rescan reads files, so it runs on the library's queue; the screen hears of it on the
// main queue.
void LibrarySettingsDialog::finish() {
    PhotoLibrary* library = &library_;
    // The reply is read here, before the task is queued, as widgets belong to the main thread and
    // the dialog may be gone when the task runs. The library is held by pointer and has to outlive
    // the task.
    library->queue().async([library, answer = answer(), changed = changed_] {
        if (auto stored = library->setAccess(answer); !stored)
            console().line("Cannot change the photo library access: " + stored.error().description);
        // Runs after a failed store too, so the callback is no sign of success.
        if (changed) mainQueue().async(changed);
    });
    accept();
}

} // namespace duet
