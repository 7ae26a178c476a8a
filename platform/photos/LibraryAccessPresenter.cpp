/*
 * Keeps one process-wide presenter behind a mutex. Callers receive shared ownership, so a
 * presenter they fetched stays alive while in use even if another is installed meanwhile.
 */
#include "platform/photos/LibraryAccessPresenter.h"

#include <mutex>

namespace duet {
namespace {

std::mutex presenterMutex;
std::shared_ptr<LibraryAccessPresenter> installed;

} // namespace

std::shared_ptr<LibraryAccessPresenter> libraryAccessPresenter() {
    std::lock_guard lock(presenterMutex);
    return installed;
}

std::shared_ptr<LibraryAccessPresenter>
setLibraryAccessPresenter(std::shared_ptr<LibraryAccessPresenter> presenter) {
    std::lock_guard lock(presenterMutex);
    std::swap(installed, presenter);
    return presenter;
}

} // namespace duet
