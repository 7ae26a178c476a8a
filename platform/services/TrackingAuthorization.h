#pragma once

#include "platform/services/KeptPermission.h"

#include <functional>

namespace duet {

class UserDefaults;
class ViewController;

enum class TrackingAuthorizationStatus { NotDetermined, Denied, Authorized };

// Permission to track for advertising: a one-time prompt whose answer is kept in the user
// default "TrackingAuthorization"; later requests answer from the kept value without
// asking. Main thread only.
class TrackingAuthorization {
public:
    // Over UserDefaults::standard().
    static TrackingAuthorization& shared();
    explicit TrackingAuthorization(UserDefaults& settings);

    TrackingAuthorizationStatus status() const;
    // The completion runs on the main queue with Authorized or Denied.
    void request(std::function<void(TrackingAuthorizationStatus)> completion,
                 ViewController* from = nullptr);

private:
    KeptPermission permission_;
};

} // namespace duet
