#pragma once

#include "platform/services/SystemPrompt.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace duet {

class UserDefaults;
class ViewController;

// A permission asked once through the prompt presenter, its answer kept in a user default
// ("granted" or "denied"), so later requests answer from the kept value without asking
// again. Requests made while the prompt is open wait for its answer instead of stacking a
// second dialog. Main thread only.
class KeptPermission {
public:
    enum class State { NotDetermined, Denied, Granted };

    KeptPermission(UserDefaults& settings, std::string key);

    State state() const;
    // The state in a permission's own status type, whose values are named NotDetermined,
    // Denied and Authorized.
    template <typename Status> Status stateAs() const {
        switch (state()) {
        case State::Granted:
            return Status::Authorized;
        case State::Denied:
            return Status::Denied;
        case State::NotDetermined:
            break;
        }
        return Status::NotDetermined;
    }
    // Calls `done` on the main queue with whether the permission is granted. The prompt's
    // action titled `grantTitle` grants; every other action denies.
    void request(ViewController* from, SystemPrompt prompt, std::string grantTitle,
                 std::function<void(bool granted)> done);

private:
    // Shared with the presenter's callback, so an answer that arrives after this object is
    // gone is still kept and passed on.
    struct Shared {
        UserDefaults& settings;
        std::string key;
        bool asking = false;
        std::vector<std::function<void(bool)>> waiting;

        State state() const;
        // The state in a permission's own status type, whose values are named NotDetermined,
        // Denied and Authorized.
        template <typename Status> Status stateAs() const {
            switch (state()) {
            case State::Granted:
                return Status::Authorized;
            case State::Denied:
                return Status::Denied;
            case State::NotDetermined:
                break;
            }
            return Status::NotDetermined;
        }
        void keep(bool granted);
    };
    std::shared_ptr<Shared> shared_;
};

} // namespace duet
