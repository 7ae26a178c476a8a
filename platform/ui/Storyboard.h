#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace duet {

// A storyboard: screens made by identifier, each factory building its controller (whose
// view then comes from the interface file of its name), and one initial screen. The app
// registers its scenes at start-up; an unknown identifier gives nothing and a console line.
class Storyboard {
public:
    using Factory = std::function<std::shared_ptr<ViewController>()>;

    static Storyboard& named(const std::string& name);

    void registerScene(const std::string& identifier, Factory factory);
    void setInitialIdentifier(const std::string& identifier) { initial_ = identifier; }
    const std::string& initialIdentifier() const { return initial_; }
    std::vector<std::string> identifiers() const;
    bool contains(const std::string& identifier) const { return scenes_.count(identifier) > 0; }

    std::shared_ptr<ViewController> instantiateViewController(const std::string& identifier) const;
    std::shared_ptr<ViewController> instantiateInitialViewController() const;

    // The screen as a T, or nothing when it is missing or of another class.
    template <class T> std::shared_ptr<T> instantiate(const std::string& identifier) const {
        return std::dynamic_pointer_cast<T>(instantiateViewController(identifier));
    }

private:
    explicit Storyboard(std::string name) : name_(std::move(name)) {}

    std::string name_;
    std::map<std::string, Factory> scenes_;
    std::string initial_;
};

} // namespace duet
