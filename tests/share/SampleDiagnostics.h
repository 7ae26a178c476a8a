#pragma once

#include "share/FeedbackDiagnostics.h"

namespace duet::test {

// A machine and an app the mail tests can spell out in full.
inline FeedbackDiagnostics sampleDiagnostics() {
    FeedbackDiagnostics d;
    d.appName = "Duet";
    d.appVersion = "1.0.0";
    d.buildNumber = "7";
    d.deviceName = "studio";
    d.systemName = "Debian GNU/Linux";
    d.systemVersion = "12";
    return d;
}

} // namespace duet::test
