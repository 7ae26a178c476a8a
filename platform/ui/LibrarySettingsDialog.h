#pragma once

#include "platform/photos/LibraryAccessPresenter.h"

#include <QDialog>
#include <functional>

class QRadioButton;

namespace duet {

class LibraryFolderList;
class PhotoLibrary;

// Duet's own settings for the photo library, where access is changed after a "Don't
// Allow": the access ("Allow", "Limited", "Don't Allow") and the folders read. "Done"
// stores the change and rescans on the library's queue, then `changed` runs on the main
// queue so the screen that opened it can fetch again.
class LibrarySettingsDialog : public QDialog {
    Q_OBJECT
public:
    LibrarySettingsDialog(PhotoLibrary& library, std::function<void()> changed,
                          QWidget* parent = nullptr);

    // Shows the dialog over the app's window; it deletes itself when closed.
    static LibrarySettingsDialog* present(PhotoLibrary& library, std::function<void()> changed);

    void choose(AuthorizationStatus status);
    LibraryFolderList* folderList() const { return list_; }
    // What "Done" stores: every listed folder with Allow, the checked ones with Limited.
    LibraryAccessAnswer answer() const;
    void finish();

private:
    QRadioButton* option(const QString& title, AuthorizationStatus status);

    PhotoLibrary& library_;
    std::function<void()> changed_;
    LibraryFolderList* list_;
    AuthorizationStatus chosen_;
};

} // namespace duet
