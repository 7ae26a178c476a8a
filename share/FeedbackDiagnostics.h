#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace duet {

class Info;

// What the feedback mail tells us about the app and the machine it runs on. The app's
// name, version and build are absent when the bundle does not say, so the mail can show
// that instead of a guess.
struct FeedbackDiagnostics {
    std::optional<std::string> appName;     // "CFBundleDisplayName"
    std::optional<std::string> appVersion;  // "CFBundleShortVersionString"
    std::optional<std::string> buildNumber; // "CFBundleVersion"
    std::string deviceName;                 // the host name
    std::string systemName;                 // NAME of the OS release file
    std::string systemVersion;              // VERSION_ID of the OS release file

    // The app's keys from `info`, the machine's from the host name and `osRelease`
    // (uname's system name and release when the file is missing or silent).
    static FeedbackDiagnostics read(const Info& info,
                                    const std::filesystem::path& osRelease = "/etc/os-release");
    static FeedbackDiagnostics current();

    std::string appNameText() const { return appName.value_or("(unknown app name)"); }
    std::string appVersionText() const { return appVersion.value_or("(unknown app version)"); }
    std::string buildNumberText() const { return buildNumber.value_or("(unknown build number)"); }
};

// The value of `key` in an os-release file's text (quotes removed), if present.
std::optional<std::string> osReleaseValue(const std::string& text, const std::string& key);

} // namespace duet
