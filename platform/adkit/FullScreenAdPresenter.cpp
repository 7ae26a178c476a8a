/*
 * Keeps the process-wide full-screen presenter in a slot created on first use, which reading and
 * installing share. The slot is never deleted, so it can still be reached while other static
 * objects are being destroyed.
 */
#include "platform/adkit/FullScreenAdPresenter.h"

#include "platform/adkit/HeadlessFullScreenAdPresenter.h"
#include "platform/services/PresenterSlot.h"

namespace duet {
namespace {

PresenterSlot<FullScreenAdPresenter, HeadlessFullScreenAdPresenter>& slot() {
    static auto* installed =
        new PresenterSlot<FullScreenAdPresenter, HeadlessFullScreenAdPresenter>();
    return *installed;
}

} // namespace

FullScreenAdPresenter& fullScreenAdPresenter() {
    return slot().get();
}

std::shared_ptr<FullScreenAdPresenter>
setFullScreenAdPresenter(std::shared_ptr<FullScreenAdPresenter> presenter) {
    return slot().set(std::move(presenter));
}

} // namespace duet
