#include "platform/ui/QtPromptPresenter.h"

#include "platform/base/Console.h"
#include "platform/base/MainQueue.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AppWindow.h"

namespace duet {

namespace {

AlertController::Action::Style styleOf(PromptAction::Style style) {
    switch (style) {
    case PromptAction::Style::Cancel:
        return AlertController::Action::Style::Cancel;
    case PromptAction::Style::Destructive:
        return AlertController::Action::Style::Destructive;
    case PromptAction::Style::Default:
        break;
    }
    return AlertController::Action::Style::Default;
}

std::size_t cancelIndex(const SystemPrompt& prompt) {
    for (std::size_t i = 0; i < prompt.actions.size(); ++i)
        if (prompt.actions[i].style == PromptAction::Style::Cancel) return i;
    return 0;
}

// The screen that can show the prompt now: the asking one when it is free, else the top
// of the window's chain of presentations.
ViewController* presenterFor(ViewController* from) {
    if (from && from->host() && !from->presentedViewController() && !from->isBeingPresented())
        return from;
    AppWindow* window = AppWindow::current();
    ViewController* top = window ? window->topViewController() : nullptr;
    return top && !top->isBeingPresented() ? top : nullptr;
}

} // namespace

void QtPromptPresenter::present(ViewController* from, SystemPrompt prompt,
                                std::function<void(std::size_t)> chosen) {
    presentWhenFree(from, std::move(prompt), std::move(chosen), 0);
}

// Questions often come together (notifications at launch, consent as the home screen
// loads): one that finds every screen busy with a transition waits for it, instead of
// being answered for the person. Later tries go over whatever is on top then, since the
// asking screen may be gone.
void QtPromptPresenter::presentWhenFree(ViewController* from, SystemPrompt prompt,
                                        std::function<void(std::size_t)> chosen, int attempt) {
    ViewController* presenter = presenterFor(from);
    if (!presenter && AppWindow::current() && attempt < maximumWaits) {
        mainQueue().after(waitSeconds,
                          [prompt = std::move(prompt), chosen = std::move(chosen), attempt] {
                              presentWhenFree(nullptr, prompt, chosen, attempt + 1);
                          });
        return;
    }
    if (!presenter) {
        console().line("No screen can show \"" + prompt.title + "\" now; taking its cancel answer");
        mainQueue().async([chosen, index = cancelIndex(prompt)] { chosen(index); });
        return;
    }
    auto alert = std::make_shared<AlertController>(prompt.title, prompt.message,
                                                   AlertController::Style::Alert);
    for (std::size_t i = 0; i < prompt.actions.size(); ++i) {
        alert->addAction({prompt.actions[i].title, styleOf(prompt.actions[i].style),
                          [chosen, i] { chosen(i); }});
    }
    presenter->present(alert, true);
}

} // namespace duet
