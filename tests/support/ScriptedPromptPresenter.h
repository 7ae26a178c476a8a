#pragma once

// A prompt presenter for tests: it records every prompt and answers with the action whose
// title the test chose for that prompt's identifier, else the Cancel-style one (as the
// headless presenter does). Answers arrive on the main queue; with hold() they wait until
// the test calls answerHeld(). Installed for the life of the object.

#include "platform/base/MainQueue.h"
#include "platform/services/PromptPresenter.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace duet::test {

class ScriptedPromptPresenter : public PromptPresenter {
public:
    void present(ViewController* from, SystemPrompt prompt,
                 std::function<void(std::size_t)> chosen) override {
        shown.push_back(prompt);
        presentedFrom.push_back(from);
        std::size_t index = answerFor(prompt);
        auto deliver = [chosen = std::move(chosen), index] { chosen(index); };
        if (holding_)
            held_.push_back(std::move(deliver));
        else
            mainQueue().async(std::move(deliver));
    }

    void answer(const std::string& identifier, const std::string& title) {
        answers_[identifier] = title;
    }
    void hold() { holding_ = true; }
    void answerHeld() {
        holding_ = false;
        for (auto& deliver : held_)
            mainQueue().async(std::move(deliver));
        held_.clear();
    }

    std::size_t count(const std::string& identifier) const {
        return std::size_t(std::count_if(shown.begin(), shown.end(), [&](const SystemPrompt& p) {
            return p.identifier == identifier;
        }));
    }

    std::vector<SystemPrompt> shown;
    std::vector<ViewController*> presentedFrom;

private:
    std::size_t answerFor(const SystemPrompt& prompt) const {
        auto wanted = answers_.find(prompt.identifier);
        for (std::size_t i = 0; i < prompt.actions.size(); ++i) {
            bool named = wanted != answers_.end() && prompt.actions[i].title == wanted->second;
            bool cancel =
                wanted == answers_.end() && prompt.actions[i].style == PromptAction::Style::Cancel;
            if (named || cancel) return i;
        }
        return 0;
    }

    std::map<std::string, std::string> answers_;
    bool holding_ = false;
    std::vector<std::function<void()>> held_;
};

// Installs a ScriptedPromptPresenter for the life of the object.
class InstalledPrompts {
public:
    InstalledPrompts()
        : presenter_(std::make_shared<ScriptedPromptPresenter>()),
          previous_(setPromptPresenter(presenter_)) {}
    ~InstalledPrompts() { setPromptPresenter(previous_); }
    InstalledPrompts(const InstalledPrompts&) = delete;
    InstalledPrompts& operator=(const InstalledPrompts&) = delete;

    ScriptedPromptPresenter* operator->() { return presenter_.get(); }
    ScriptedPromptPresenter& operator*() { return *presenter_; }

private:
    std::shared_ptr<ScriptedPromptPresenter> presenter_;
    std::shared_ptr<PromptPresenter> previous_;
};

} // namespace duet::test
