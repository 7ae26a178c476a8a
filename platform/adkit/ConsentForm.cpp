/*
 * Builds the consent prompts, shows them through the prompt presenter and turns the title of the
 * pressed button into a recorded choice. The overloads without a ConsentInformation pass on the
 * shared one. Both forms depend on the privacy-options status, so a successful update has to come
 * before either can be shown.
 */
#include "platform/adkit/ConsentForm.h"

#include "platform/adkit/AdKitError.h"
#include "platform/adkit/ConsentInformation.h"
#include "platform/adkit/ConsentPrompts.h"
#include "platform/base/Info.h"
#include "platform/base/MainQueue.h"
#include "platform/services/PromptPresenter.h"

namespace duet {
namespace {

// Queued even when the outcome is already known, so a completion does not run inside the call that
// was given it.
void finishLater(ConsentForm::Completion completion, std::optional<Error> error) {
    mainQueue().async([completion = std::move(completion), error = std::move(error)] {
        if (completion) completion(error);
    });
}

// The title of the action chosen in a prompt, or empty for an index out of range.
std::string chosenTitle(const SystemPrompt& prompt, std::size_t chosen) {
    // With two actions, index 2 gives an empty title instead of reading past the end.
    return chosen < prompt.actions.size() ? prompt.actions[chosen].title : std::string();
}

} // namespace

void ConsentForm::load(
    std::function<void(std::shared_ptr<ConsentForm>, std::optional<Error>)> done) {
    load(ConsentInformation::sharedInstance(), std::move(done));
}

void ConsentForm::load(
    ConsentInformation& information,
    std::function<void(std::shared_ptr<ConsentForm>, std::optional<Error>)> done) {
    std::shared_ptr<ConsentForm> form;
    std::optional<Error> error;
    // This status stays Unknown until an update succeeds, whereas consentStatus() can already be
    // Obtained from a choice kept in an earlier run, so it would not show that an update is still
    // needed.
    if (information.privacyOptionsRequirementStatus() == PrivacyOptionsRequirementStatus::Unknown)
        error = adKitError(kAdKitConsentNotUpdated,
                           "The consent form needs up-to-date consent information; request an "
                           "update first");
    else
        form.reset(new ConsentForm(information));
    mainQueue().async([done = std::move(done), form, error] {
        if (done) done(form, error);
    });
}

void ConsentForm::presentFromViewController(ViewController* from, Completion completion) {
    if (used_)
        return finishLater(std::move(completion),
                           adKitError(kAdKitFormAlreadyUsed,
                                      "This consent form was already shown; load a new one"));
    // Set before the prompt appears, so a second call fails even while the first prompt is still
    // open.
    used_ = true;
    SystemPrompt prompt = ConsentPrompts::consentForm(Info::main().displayName());
    // The callback holds a copy of the prompt and the completion but not the form, so the form may
    // go away while the prompt is open. The consent information is held by reference and must
    // outlive the prompt.
    promptPresenter().present(from, prompt,
                              [&information = information_, prompt,
                               completion = std::move(completion)](std::size_t chosen) {
                                  // Any title but Accept, the empty one included, is recorded as
                                  // declined.
                                  information.recordChoice(chosenTitle(prompt, chosen) ==
                                                           ConsentPrompts::kAccept);
                                  if (completion) completion(std::nullopt);
                              });
}

void ConsentForm::loadAndPresentIfRequired(ViewController* from, Completion completion) {
    loadAndPresentIfRequired(ConsentInformation::sharedInstance(), from, std::move(completion));
}

void ConsentForm::loadAndPresentIfRequired(ConsentInformation& information, ViewController* from,
                                           Completion completion) {
    // Obtained, NotRequired and also Unknown, the status before an update when no choice was kept,
    // end here with no form and no error.
    if (information.consentStatus() != ConsentStatus::Required)
        return finishLater(std::move(completion), std::nullopt);
    // The lambda is mutable so that the completion can be moved on into the second callback; a
    // const capture would be copied instead.
    load(information, [from, completion = std::move(completion)](
                          std::shared_ptr<ConsentForm> form, std::optional<Error> error) mutable {
        if (!form) {
            if (completion) completion(error);
            return;
        }
        // The form keeps itself alive until the person has answered.
        form->presentFromViewController(
            from, [form, completion = std::move(completion)](std::optional<Error> e) {
                if (completion) completion(e);
            });
    });
}

void ConsentForm::presentPrivacyOptionsForm(ViewController* from, Completion completion) {
    presentPrivacyOptionsForm(ConsentInformation::sharedInstance(), from, std::move(completion));
}

void ConsentForm::presentPrivacyOptionsForm(ConsentInformation& information, ViewController* from,
                                            Completion completion) {
    // Unknown fails here just as NotRequired does.
    if (information.privacyOptionsRequirementStatus() != PrivacyOptionsRequirementStatus::Required)
        return finishLater(
            std::move(completion),
            adKitError(kAdKitPrivacyOptionsNotRequired, "Privacy options are not required here"));
    SystemPrompt prompt =
        ConsentPrompts::privacyOptions(Info::main().displayName(), information.choice());
    promptPresenter().present(
        from, prompt,
        [&information, prompt, completion = std::move(completion)](std::size_t chosen) {
            // Buttons are told apart by title, not by position, so reordering the actions is
            // harmless. Cancel and an index out of range match neither title: the kept choice
            // stays as it was and the completion still gets no error.
            std::string title = chosenTitle(prompt, chosen);
            if (title == ConsentPrompts::kShowAds)
                information.recordChoice(true);
            else if (title == ConsentPrompts::kTurnOffAds)
                information.recordChoice(false);
            if (completion) completion(std::nullopt);
        });
}

} // namespace duet
