/*
 * Answers a prompt with no screen by picking an action's index and handing it to the caller
 * through the main queue. The path is present, then answerFor, then scriptedAnswer, which reads
 * the settings again for every prompt, so a changed script applies to the next one. A script that
 * is missing or does not fit falls through to the built-in choice.
 */
#include "platform/services/HeadlessPromptPresenter.h"

#include "platform/base/Console.h"
#include "platform/base/MainQueue.h"
#include "platform/base/UserDefaults.h"

#include <algorithm>

namespace duet {

HeadlessPromptPresenter::HeadlessPromptPresenter() : settings_(&UserDefaults::standard()) {}

// Only the address is kept, so the settings must outlive this presenter.
HeadlessPromptPresenter::HeadlessPromptPresenter(const UserDefaults& settings)
    : settings_(&settings) {}

std::optional<std::size_t>
HeadlessPromptPresenter::scriptedAnswer(const SystemPrompt& prompt) const {
    auto answers = settings_->objectForKey("PromptAnswers");
    if (!answers || !answers->is_object()) return std::nullopt;
    auto found = answers->find(prompt.identifier);
    if (found == answers->end() || !found->is_string()) return std::nullopt;
    const std::string title = found->get<std::string>();
    // Titles must match exactly, capitals included; with duplicate titles the first wins.
    for (std::size_t i = 0; i < prompt.actions.size(); ++i)
        if (prompt.actions[i].title == title) return i;
    console().line("Prompt " + prompt.identifier + ": no action titled \"" + title +
                   "\", answering as if nobody chose");
    return std::nullopt;
}

std::optional<std::size_t> HeadlessPromptPresenter::answerFor(const SystemPrompt& prompt) const {
    // This must come first, because the last fallback below is index 0, which needs at least one
    // action.
    if (prompt.actions.empty()) return std::nullopt;
    if (auto scripted = scriptedAnswer(prompt)) return scripted;
    auto cancel = std::find_if(prompt.actions.begin(), prompt.actions.end(), [](const auto& a) {
        return a.style == PromptAction::Style::Cancel;
    });
    return cancel == prompt.actions.end() ? 0 : std::size_t(cancel - prompt.actions.begin());
}

void HeadlessPromptPresenter::present(ViewController*, SystemPrompt prompt,
                                      std::function<void(std::size_t)> chosen) {
    auto answer = answerFor(prompt);
    if (!answer) {
        console().line("Prompt " + prompt.identifier + " has no actions; nobody can answer it");
        // The callback is dropped here without being called, so a caller cannot count on an answer
        // to an empty prompt.
        return;
    }
    console().line("Prompt " + prompt.identifier + " (\"" + prompt.title + "\"): answered \"" +
                   prompt.actions[*answer].title + "\"");
    mainQueue().async([chosen = std::move(chosen), index = *answer] {
        if (chosen) chosen(index);
    });
}

} // namespace duet
