#pragma once

#include "platform/services/PromptPresenter.h"

#include <optional>

namespace duet {

class UserDefaults;

// Answers prompts without a screen, for duet-cli and tests. The answer is the action whose
// title the user default "PromptAnswers" (an object from prompt identifier to action title)
// names for the prompt; else the Cancel-style action, since a question nobody saw must not
// count as a yes; else the first action. Each answer is one console line, so a run shows
// what it agreed to.
class HeadlessPromptPresenter : public PromptPresenter {
public:
    // Reads UserDefaults::standard() unless given other settings.
    HeadlessPromptPresenter();
    explicit HeadlessPromptPresenter(const UserDefaults& settings);

    void present(ViewController* from, SystemPrompt prompt,
                 std::function<void(std::size_t)> chosen) override;

    // The index present() would answer with; nothing for a prompt without actions.
    std::optional<std::size_t> answerFor(const SystemPrompt& prompt) const;

private:
    std::optional<std::size_t> scriptedAnswer(const SystemPrompt& prompt) const;

    const UserDefaults* settings_;
};

} // namespace duet
