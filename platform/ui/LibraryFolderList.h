#pragma once

#include <QListWidget>
#include <filesystem>
#include <vector>

namespace duet {

// The library's folders as a list with a check box each, and a way to add another folder;
// both access dialogs choose folders with it.
class LibraryFolderList : public QListWidget {
    Q_OBJECT
public:
    explicit LibraryFolderList(QWidget* parent = nullptr);

    // Each folder once, checked or not.
    void addFolder(const std::filesystem::path& folder, bool checked);
    std::vector<std::filesystem::path> allFolders() const;
    std::vector<std::filesystem::path> checkedFolders() const;
    // Asks for another folder with the desktop's folder chooser (not blocking).
    void chooseAnotherFolder();

private:
    std::vector<std::filesystem::path> folders(bool onlyChecked) const;
};

} // namespace duet
