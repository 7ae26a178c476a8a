#pragma once

#include "platform/services/SystemPrompt.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace duet {

class ViewController; // defined by platform/ui; headless code only passes the pointer on

// Where the platform's questions are shown. The app installs one that draws a modal dialog
// over `from` (over the window when null); without a screen the headless one answers.
// An implementation calls `chosen` exactly once, on the main queue, with the index of the
// chosen action in prompt.actions.
class PromptPresenter {
public:
    virtual ~PromptPresenter() = default;
    virtual void present(ViewController* from, SystemPrompt prompt,
                         std::function<void(std::size_t)> chosen) = 0;
};

// The presenter installed now; the headless one until someone installs another.
PromptPresenter& promptPresenter();
// Installs a presenter and returns the one it replaces, so a test can put it back. Passing
// nullptr restores the headless presenter.
std::shared_ptr<PromptPresenter> setPromptPresenter(std::shared_ptr<PromptPresenter> presenter);

} // namespace duet
