#pragma once

#include "platform/photos/AuthorizationStatus.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace duet {

// The person's answer to the library-access question: Authorized with every folder named,
// Limited with the folders they chose, or Denied with none.
struct LibraryAccessAnswer {
    AuthorizationStatus status = AuthorizationStatus::Denied;
    std::vector<std::filesystem::path> folders;
};

// Where the library asks for access the first time. The app installs one that shows a
// dialog naming the folders; tests install a scripted one. askForAccess is called on the
// main queue and calls `answered` exactly once, on the main queue.
class LibraryAccessPresenter {
public:
    virtual ~LibraryAccessPresenter() = default;
    virtual void askForAccess(std::vector<std::filesystem::path> folders,
                              std::function<void(LibraryAccessAnswer)> answered) = 0;
};

// The presenter installed now; null until someone installs one, and then the library
// answers by itself from its setting, as headless runs need.
std::shared_ptr<LibraryAccessPresenter> libraryAccessPresenter();
// Installs a presenter and returns the one it replaces, so a test can put it back.
std::shared_ptr<LibraryAccessPresenter>
setLibraryAccessPresenter(std::shared_ptr<LibraryAccessPresenter> presenter);

} // namespace duet
