/*
 * Gathers the app's identity from its configuration and the machine's from the host name, an
 * os-release text and uname. The release text is read once and searched per key, and uname fills
 * in each value it lacks.
 */
#include "share/FeedbackDiagnostics.h"

#include "platform/base/Info.h"

#include <fstream>
#include <sstream>
#include <sys/utsname.h>
#include <unistd.h>

namespace duet {

namespace {

std::string hostName() {
    // The array starts zeroed and its last byte is withheld from gethostname, so even a name cut
    // to fit ends in a null.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "(unknown device)";
    return name;
}

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    // A file that cannot be opened gives empty text, so both lookups in read fall back to uname.
    text << in.rdbuf();
    return text.str();
}

std::string unquoted(std::string value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

} // namespace

std::optional<std::string> osReleaseValue(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    std::string line;
    const std::string prefix = key + "=";
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The match starts at the line's first character and includes the equals sign, so NAME
        // skips PRETTY_NAME="X 1" and takes NAME="X" as X.
        if (line.rfind(prefix, 0) == 0) return unquoted(line.substr(prefix.size()));
    }
    return std::nullopt;
}

FeedbackDiagnostics FeedbackDiagnostics::read(const Info& info,
                                              const std::filesystem::path& osRelease) {
    FeedbackDiagnostics d;
    d.appName = info.configurationValue("CFBundleDisplayName");
    d.appVersion = info.configurationValue("CFBundleShortVersionString");
    d.buildNumber = info.configurationValue("CFBundleVersion");
    d.deviceName = hostName();
    utsname system{};
    const bool haveUname = uname(&system) == 0;
    const std::string release = readText(osRelease);
    d.systemName =
        osReleaseValue(release, "NAME").value_or(haveUname ? system.sysname : "(unknown system)");
    d.systemVersion = osReleaseValue(release, "VERSION_ID")
                          .value_or(haveUname ? system.release : "(unknown version)");
    return d;
}

FeedbackDiagnostics FeedbackDiagnostics::current() {
    return read(Info::main());
}

} // namespace duet
