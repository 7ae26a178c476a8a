#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace duet {

class UserDefaults;

// The keys shipped in the bundle's Info.json: name, version and build of the app, and
// configuration values (service addresses, account codes, ad units) that a user default
// of the same name overrides. A missing or broken Info.json is reported with one console
// line and gives the built-in defaults.
class Info {
public:
    // Info.json from Bundle::main(), with overrides from UserDefaults::standard().
    static const Info& main();

    Info(const std::filesystem::path& infoFile, const UserDefaults& overrides);

    std::string displayName() const; // "CFBundleDisplayName", else "Duet"
    std::string version() const;     // "CFBundleShortVersionString", else "1.0"
    std::string build() const;       // "CFBundleVersion", else "1"
    // The user default for the key when one is set, else the shipped value. Numbers and
    // booleans come back in their JSON spelling; objects and arrays are not configuration.
    std::optional<std::string> configurationValue(std::string_view key) const;

private:
    Info(nlohmann::json values, const UserDefaults& overrides);
    static nlohmann::json load(const std::filesystem::path& infoFile);
    std::optional<std::string> shipped(std::string_view key) const;

    nlohmann::json values_;
    const UserDefaults& overrides_;
};

} // namespace duet
