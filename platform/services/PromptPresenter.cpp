/*
 * Keeps one presenter slot for the whole process, made on first use, behind two free functions.
 */
#include "platform/services/PromptPresenter.h"

#include "platform/services/HeadlessPromptPresenter.h"
#include "platform/services/PresenterSlot.h"

namespace duet {
namespace {

PresenterSlot<PromptPresenter, HeadlessPromptPresenter>& slot() {
    // Never deleted, so destructors of static objects can still reach it at exit.
    static auto* installed = new PresenterSlot<PromptPresenter, HeadlessPromptPresenter>();
    return *installed;
}

} // namespace

PromptPresenter& promptPresenter() {
    return slot().get();
}

std::shared_ptr<PromptPresenter> setPromptPresenter(std::shared_ptr<PromptPresenter> presenter) {
    return slot().set(std::move(presenter));
}

} // namespace duet
