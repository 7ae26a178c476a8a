/*
 * Fills one process-wide options record from an Info the first time either configure() runs, and
 * leaves it alone after that.
 */
#include "platform/services/AppServices.h"

#include "platform/base/Info.h"

namespace duet {

AppServices& AppServices::shared() {
    static AppServices* services = new AppServices();
    return *services;
}

void AppServices::configure() {
    configure(Info::main());
}

void AppServices::configure(const Info& info) {
    if (configured_) return;
    options_.displayName = info.displayName();
    options_.version = info.version();
    options_.build = info.build();
    // Falls back on the display name set above, so that assignment has to come first.
    options_.projectID =
        info.configurationValue("AppServicesProjectID").value_or(options_.displayName);
    configured_ = true;
}

} // namespace duet
