/*
 * Keeps storyboards by name for the life of the program, each mapping identifiers to factories
 * that run anew on every request.
 */
#include "platform/ui/Storyboard.h"

#include "platform/base/Console.h"

namespace duet {

Storyboard& Storyboard::named(const std::string& name) {
    static std::map<std::string, std::unique_ptr<Storyboard>> all;
    // The map owns the storyboards, so references handed out stay valid as more are added.
    auto& slot = all[name];
    if (!slot) slot.reset(new Storyboard(name));
    return *slot;
}

void Storyboard::registerScene(const std::string& identifier, Factory factory) {
    // Registering an identifier again replaces its factory.
    scenes_[identifier] = std::move(factory);
}

std::vector<std::string> Storyboard::identifiers() const {
    std::vector<std::string> ids;
    for (const auto& [id, factory] : scenes_)
        ids.push_back(id);
    return ids;
}

std::shared_ptr<ViewController>
Storyboard::instantiateViewController(const std::string& identifier) const {
    const auto it = scenes_.find(identifier);
    if (it == scenes_.end()) {
        console().line("Storyboard (" + name_ +
                       ") doesn't contain a view controller with identifier '" + identifier + "'");
        return nullptr;
    }
    return it->second();
}

std::shared_ptr<ViewController> Storyboard::instantiateInitialViewController() const {
    // With no initial identifier set this is null without a console line; one set but not
    // registered is reported.
    return initial_.empty() ? nullptr : instantiateViewController(initial_);
}

} // namespace duet
