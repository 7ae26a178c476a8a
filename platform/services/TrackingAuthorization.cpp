/*
 * Joins the tracking prompt to a KeptPermission, which does the asking and holds the state.
 * status() reads that state as a TrackingAuthorizationStatus, while request() passes on the prompt
 * and turns the yes or no that comes back into a status.
 */
#include "platform/services/TrackingAuthorization.h"

#include "platform/base/Info.h"
#include "platform/base/UserDefaults.h"
#include "platform/services/SystemPrompts.h"

namespace duet {

TrackingAuthorization& TrackingAuthorization::shared() {
    // Allocated once and never deleted, so no destructor runs at exit while other code may still
    // use it.
    static TrackingAuthorization* tracking = new TrackingAuthorization(UserDefaults::standard());
    return *tracking;
}

TrackingAuthorization::TrackingAuthorization(UserDefaults& settings)
    : permission_(settings, "TrackingAuthorization") {}

TrackingAuthorizationStatus TrackingAuthorization::status() const {
    return permission_.stateAs<TrackingAuthorizationStatus>();
}

void TrackingAuthorization::request(std::function<void(TrackingAuthorizationStatus)> completion,
                                    ViewController* from) {
    permission_.request(from, SystemPrompts::trackingAuthorization(Info::main().displayName()),
                        "Allow", [completion = std::move(completion)](bool granted) {
                            // The completion may be empty. A request reports Authorized or Denied,
                            // never NotDetermined.
                            if (completion)
                                completion(granted ? TrackingAuthorizationStatus::Authorized
                                                   : TrackingAuthorizationStatus::Denied);
                        });
}

} // namespace duet
