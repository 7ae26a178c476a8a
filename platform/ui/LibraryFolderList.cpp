/*
 * Keeps folders as checkable rows whose text is the path itself, so the rows are both the display
 * and the only storage; adding, listing and the folder chooser all work through that text.
 */
#include "platform/ui/LibraryFolderList.h"

#include <QFileDialog>

namespace duet {

LibraryFolderList::LibraryFolderList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("libraryFolders"));
    setAccessibleName(tr("Library folders"));
}

void LibraryFolderList::addFolder(const std::filesystem::path& folder, bool checked) {
    QString text = QString::fromStdString(folder.string());
    for (int row = 0; row < count(); ++row)
        if (item(row)->text() == text) {
            // A repeat can tick an existing row but never untick it, so a folder added as checked
            // and then as unchecked stays checked.
            if (checked) item(row)->setCheckState(Qt::Checked);
            return;
        }
    auto* entry = new QListWidgetItem(text, this);
    entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
    // The check box shows only once a state is set, so unchecked rows set one too.
    entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

std::vector<std::filesystem::path> LibraryFolderList::folders(bool onlyChecked) const {
    std::vector<std::filesystem::path> chosen;
    for (int row = 0; row < count(); ++row)
        if (!onlyChecked || item(row)->checkState() == Qt::Checked)
            chosen.emplace_back(item(row)->text().toStdString());
    return chosen;
}

std::vector<std::filesystem::path> LibraryFolderList::allFolders() const {
    return folders(false);
}

std::vector<std::filesystem::path> LibraryFolderList::checkedFolders() const {
    return folders(true);
}

void LibraryFolderList::chooseAnotherFolder() {
    auto* chooser = new QFileDialog(this, tr("Choose a Folder for Duet"));
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString& folder) {
        if (!folder.isEmpty()) addFolder(folder.toStdString(), true);
    });
    // open() returns at once; the picked folder comes later through fileSelected and is added
    // ticked.
    chooser->open();
}

} // namespace duet
