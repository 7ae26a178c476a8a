/*
 * Hands the folders and the callback to a new dialog; open returns at once, so the answer comes
 * later through the callback.
 */
#include "platform/ui/QtLibraryAccessPresenter.h"

#include "platform/ui/AppWindow.h"
#include "platform/ui/LibraryAccessDialog.h"

namespace duet {

void QtLibraryAccessPresenter::askForAccess(std::vector<std::filesystem::path> folders,
                                            std::function<void(LibraryAccessAnswer)> answered) {
    auto* dialog =
        new LibraryAccessDialog(std::move(folders), std::move(answered), AppWindow::current());
    dialog->open();
}

} // namespace duet
