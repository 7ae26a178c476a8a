#pragma once

#include <string>

namespace duet {

class Info;

// What the app services were configured with: the app's name, version and build and the
// project they report under ("AppServicesProjectID" in Info.json, else the display name).
struct AppServicesOptions {
    std::string displayName;
    std::string version;
    std::string build;
    std::string projectID;
};

// The app-services stand-in. configure() reads its options from Info.json once; later calls
// change nothing, so start-up and a test may both call it. Main thread only.
class AppServices {
public:
    static AppServices& shared();

    // From Info::main().
    void configure();
    void configure(const Info& info);
    bool isConfigured() const { return configured_; }
    const AppServicesOptions& options() const { return options_; }

private:
    bool configured_ = false;
    AppServicesOptions options_;
};

} // namespace duet
