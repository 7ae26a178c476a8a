#pragma once

#include "platform/photos/LibraryAccessPresenter.h"

namespace duet {

// Asks for library access with LibraryAccessDialog over the app's window.
class QtLibraryAccessPresenter : public LibraryAccessPresenter {
public:
    void askForAccess(std::vector<std::filesystem::path> folders,
                      std::function<void(LibraryAccessAnswer)> answered) override;
};

} // namespace duet
