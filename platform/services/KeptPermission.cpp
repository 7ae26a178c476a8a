/*
 * Settles a yes-or-no permission from a stored word, or from one prompt whose answer is stored and
 * given to everyone waiting. A request first looks at the kept state; only an undetermined one
 * joins the waiting list, and the first to join opens the prompt. The list, the asking flag and
 * the settings live in one shared block that the prompt's callback also holds.
 */
#include "platform/services/KeptPermission.h"

#include "platform/base/Console.h"
#include "platform/base/MainQueue.h"
#include "platform/base/UserDefaults.h"
#include "platform/services/PromptPresenter.h"

namespace duet {

// The settings are held by reference in the shared block, so they must outlive an open prompt as
// well as this object.
KeptPermission::KeptPermission(UserDefaults& settings, std::string key)
    : shared_(std::make_shared<Shared>(Shared{settings, std::move(key), false, {}})) {}

KeptPermission::State KeptPermission::Shared::state() const {
    auto kept = settings.stringForKey(key);
    if (kept == "granted") return State::Granted;
    if (kept == "denied") return State::Denied;
    // A missing value and an unknown word both land here, so either leads to a new prompt.
    return State::NotDetermined;
}

void KeptPermission::Shared::keep(bool granted) {
    Status saved = settings.set(key, granted ? "granted" : "denied");
    // The answer still holds for this run; the person is asked again next time only if the
    // settings file stays unwritable.
    if (!saved)
        console().line("Could not keep the answer for " + key + ": " + saved.error().description);
}

KeptPermission::State KeptPermission::state() const {
    return shared_->state();
}

void KeptPermission::request(ViewController* from, SystemPrompt prompt, std::string grantTitle,
                             std::function<void(bool)> done) {
    if (State kept = shared_->state(); kept != State::NotDetermined) {
        mainQueue().async([done = std::move(done), kept] {
            if (done) done(kept == State::Granted);
        });
        return;
    }
    // Queued before the asking check, so the request that opens the prompt and those that come
    // during it are answered by the same loop.
    shared_->waiting.push_back(std::move(done));
    if (shared_->asking) return;
    shared_->asking = true;
    // Copied before the prompt is moved away, since the callback gets only an index and needs the
    // titles to judge it.
    std::vector<PromptAction> actions = prompt.actions;
    promptPresenter().present(from, std::move(prompt),
                              [shared = shared_, actions = std::move(actions),
                               grantTitle = std::move(grantTitle)](std::size_t chosen) {
                                  // An index outside the list counts as a denial.
                                  bool granted = chosen < actions.size() &&
                                                 actions[chosen].title == grantTitle;
                                  shared->keep(granted);
                                  shared->asking = false;
                                  // The flag is reset and the list emptied before any callback
                                  // runs, so a callback that makes a new request cannot change the
                                  // list being looped over.
                                  auto waiting = std::move(shared->waiting);
                                  shared->waiting.clear();
                                  for (auto& callback : waiting)
                                      if (callback) callback(granted);
                              });
}

} // namespace duet
