#pragma once

#include <string>
#include <vector>

namespace duet {

// One button of a system prompt. The style tells the screen how to draw it and which one
// Esc and Enter stand for: Cancel for Esc, the first Default one for Enter.
struct PromptAction {
    enum class Style { Default, Cancel, Destructive };
    std::string title;
    Style style = Style::Default;
};

// A question the platform asks on the app's behalf (permissions, the rating dialog, the
// consent forms). The identifier names the question for settings and tests; the person
// sees the title, the message and the actions.
struct SystemPrompt {
    std::string identifier;
    std::string title;
    std::string message;
    std::vector<PromptAction> actions;
};

} // namespace duet
