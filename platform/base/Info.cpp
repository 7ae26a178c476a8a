/*
 * Answers lookups of app details and configuration from a JSON object that is read once, at
 * construction. Every failure in load ends in one console line and an empty object, so the
 * accessors fall through to their built-in values instead of having to handle errors. The user
 * defaults are held by reference and asked anew on each configurationValue call, so they must
 * outlive the Info.
 */
#include "platform/base/Info.h"

#include "platform/base/Bundle.h"
#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "platform/base/UserDefaults.h"

namespace duet {

const Info& Info::main() {
    // Never destroyed, like the user defaults it reads through.
    static const Info* shared = [] {
        auto file = Bundle::main().pathForResource("Info", "json");
        if (!file) {
            console().line("Info: no Info.json in " + Bundle::main().resourceDirectory().string() +
                           ", using the built-in values");
            return new Info(nlohmann::json::object(), UserDefaults::standard());
        }
        return new Info(*file, UserDefaults::standard());
    }();
    return *shared;
}

Info::Info(const std::filesystem::path& infoFile, const UserDefaults& overrides)
    : Info(load(infoFile), overrides) {}

Info::Info(nlohmann::json values, const UserDefaults& overrides)
    : values_(std::move(values)), overrides_(overrides) {}

nlohmann::json Info::load(const std::filesystem::path& infoFile) {
    std::string why;
    if (auto bytes = readFile(infoFile); !bytes.ok()) {
        why = bytes.error().description;
    } else {
        try {
            auto parsed = nlohmann::json::parse(bytes->begin(), bytes->end());
            if (parsed.is_object()) return parsed;
            why = "the top level is not a JSON object";
        } catch (const nlohmann::json::exception& e) {
            why = e.what();
        }
    }
    console().line("Info: ignoring unreadable " + infoFile.string() + ": " + why);
    return nlohmann::json::object();
}

// Strings come back without JSON quotes, which dump() would add; other primitives use dump(), so
// 42 gives "42" and true gives "true". Null, objects and arrays count as absent.
std::optional<std::string> Info::shipped(std::string_view key) const {
    auto found = values_.find(std::string(key));
    if (found == values_.end()) return std::nullopt;
    if (found->is_string()) return found->get<std::string>();
    if (found->is_primitive() && !found->is_null()) return found->dump();
    return std::nullopt;
}

std::string Info::displayName() const {
    return shipped("CFBundleDisplayName").value_or("Duet");
}

std::string Info::version() const {
    return shipped("CFBundleShortVersionString").value_or("1.0");
}

// A bare number in the JSON works too: 7 comes back as "7".
std::string Info::build() const {
    return shipped("CFBundleVersion").value_or("1");
}

// Only this lookup consults the overrides; name, version and build read the shipped values alone,
// so a user default cannot change them.
std::optional<std::string> Info::configurationValue(std::string_view key) const {
    if (auto setting = overrides_.stringForKey(key)) return setting;
    return shipped(key);
}

} // namespace duet
