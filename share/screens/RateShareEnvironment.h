#pragma once

#include "share/FeedbackDiagnostics.h"

#include <functional>
#include <memory>
#include <optional>

namespace duet {

class PhotoLibrary;
class ProcessLauncher;
class UserDefaults;

// What the share screen reaches outside itself. Every member left empty means the app's
// own: the standard user defaults, the shared photo library, the real process launcher
// (mail and links), the default route's reachability and this machine's diagnostics. The
// promotion service's settings are Info.json's, overridden by these defaults. Tests fill
// in their own.
struct RateShareEnvironment {
    UserDefaults* defaults = nullptr;
    PhotoLibrary* photoLibrary = nullptr;
    std::shared_ptr<ProcessLauncher> launcher;
    std::function<bool()> reachable;
    std::optional<FeedbackDiagnostics> diagnostics;
    std::optional<std::string> supportMail;   // "SupportMail"
    std::optional<std::string> developerPage; // "DeveloperPage"
};

} // namespace duet
