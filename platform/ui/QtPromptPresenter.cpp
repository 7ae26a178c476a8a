#include "platform/ui/QtPromptPresenter.h"

#include "platform/base/Console.h"
#include "platform/base/MainQueue.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AppWindow.h"

#include <QApplication>
#include <deque>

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

// Questions asked while another is on screen, in order: a phone shows its system questions
// one at a time, and two alerts stacked read as one. Main thread only.
struct Waiting {
    SystemPrompt prompt;
    std::function<void(std::size_t)> chosen;
};
std::deque<Waiting>& waiting() {
    static std::deque<Waiting> queue;
    return queue;
}
// The question on screen.
std::weak_ptr<AlertController>& shownAlert() {
    static std::weak_ptr<AlertController> alert;
    return alert;
}
// Held by the scheduled retry, so a retry dropped with its queue holds nothing up.
std::weak_ptr<int>& pendingRetry() {
    static std::weak_ptr<int> retry;
    return retry;
}
// An alert that went away unanswered (its window closed) no longer holds the others up.
bool isAsking() {
    const auto alert = shownAlert().lock();
    return !pendingRetry().expired() || (alert && alert->presentingViewController());
}

} // namespace

void QtPromptPresenter::present(ViewController* from, SystemPrompt prompt,
                                std::function<void(std::size_t)> chosen) {
    if (isAsking()) {
        // The asking screen may be gone by the time this question's turn comes.
        waiting().push_back({std::move(prompt), std::move(chosen)});
        return;
    }
    // Questions still waiting behind one that went away unanswered went with its window.
    waiting().clear();
    presentWhenFree(from, std::move(prompt), std::move(chosen), 0);
}

void QtPromptPresenter::answered(std::function<void(std::size_t)> chosen, std::size_t index) {
    shownAlert().reset();
    chosen(index);
    if (waiting().empty() || isAsking()) return;
    Waiting next = std::move(waiting().front());
    waiting().pop_front();
    presentWhenFree(nullptr, std::move(next.prompt), std::move(next.chosen), 0);
}

// Questions often come together (notifications at launch, consent as the home screen
// loads): one that finds every screen busy with a transition waits for it, instead of
// being answered for the person. Later tries go over whatever is on top then, since the
// asking screen may be gone.
void QtPromptPresenter::presentWhenFree(ViewController* from, SystemPrompt prompt,
                                        std::function<void(std::size_t)> chosen, int attempt) {
    // A dialog of its own over the window (the library-access question) holds the others
    // for as long as the person takes: they come after it, not stacked beside it.
    const bool dialogOpen = QApplication::activeModalWidget() != nullptr;
    ViewController* presenter = dialogOpen ? nullptr : presenterFor(from);
    if (!presenter && AppWindow::current() && (dialogOpen || attempt < maximumWaits)) {
        auto retry = std::make_shared<int>(attempt);
        pendingRetry() = retry;
        const int next = dialogOpen ? attempt : attempt + 1;
        mainQueue().after(waitSeconds,
                          [prompt = std::move(prompt), chosen = std::move(chosen), next, retry] {
                              presentWhenFree(nullptr, prompt, chosen, next);
                          });
        return;
    }
    if (!presenter) {
        console().line("No screen can show \"" + prompt.title + "\" now; taking its cancel answer");
        mainQueue().async([chosen, index = cancelIndex(prompt)] { answered(chosen, index); });
        return;
    }
    auto alert = std::make_shared<AlertController>(prompt.title, prompt.message,
                                                   AlertController::Style::Alert);
    for (std::size_t i = 0; i < prompt.actions.size(); ++i) {
        alert->addAction({prompt.actions[i].title, styleOf(prompt.actions[i].style),
                          [chosen, i] { answered(chosen, i); }});
    }
    shownAlert() = alert;
    presenter->present(alert, true);
}

} // namespace duet
