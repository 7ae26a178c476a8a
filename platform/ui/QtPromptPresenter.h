#pragma once

#include "platform/services/PromptPresenter.h"

namespace duet {

// The services' questions (notifications, tracking, rating, consent, privacy options) as
// alerts in the app's window: over the screen that asks, or over the top-most screen when
// that one is busy or none is named; while every screen is in a transition the question
// waits (up to maximumWaits x waitSeconds). One question is on screen at a time; others
// wait their turn. Without a window the cancel action is the answer.
class QtPromptPresenter : public PromptPresenter {
public:
    static constexpr double waitSeconds = 0.25;
    static constexpr int maximumWaits = 40;

    void present(ViewController* from, SystemPrompt prompt,
                 std::function<void(std::size_t)> chosen) override;

private:
    // Hands on the answer, then shows the next waiting question.
    static void answered(std::function<void(std::size_t)> chosen, std::size_t index);
    static void presentWhenFree(ViewController* from, SystemPrompt prompt,
                                std::function<void(std::size_t)> chosen, int attempt);
};

} // namespace duet
