#pragma once

#include "platform/base/Error.h"

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace duet {

// Small settings kept as one JSON object in a file, read on first use and written whole,
// atomically, on every change. Reading a key that is missing (or holds something that
// cannot be read as the asked type) gives false, 0, 0.0 or nullopt, as on the phone.
//
// A file that cannot be read or parsed is reported with one console line and treated as
// empty; before the first write replaces it, it is kept beside as "<file>.corrupt".
// A write that fails leaves the file as it was and is reported in the returned Status; the
// value stays set in memory for the rest of the run, so the app behaves as the user asked
// and the next successful write saves it. Thread-safe.
class UserDefaults {
public:
    // Backed by Files::home()/defaults.json, with the home as it is on first use.
    static UserDefaults& standard();

    explicit UserDefaults(std::filesystem::path file);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // Booleans, numbers and strings such as "YES", "true" or "1" read as booleans; numbers
    // and numeric strings as numbers; numbers and booleans as strings.
    bool boolForKey(std::string_view key) const;
    int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    std::optional<std::string> stringForKey(std::string_view key) const;
    std::optional<nlohmann::json> objectForKey(std::string_view key) const;

    Status set(std::string_view key, bool value);
    template <std::integral T>
    requires(!std::same_as<T, bool>) Status set(std::string_view key, T value) {
        return set(key, nlohmann::json(static_cast<int64_t>(value)));
    }
    Status set(std::string_view key, double value);
    Status set(std::string_view key, const std::string& value);
    // Without this a string literal would pick the bool overload.
    Status set(std::string_view key, const char* value);
    Status set(std::string_view key, const nlohmann::json& value);
    Status removeObject(std::string_view key);

    const std::filesystem::path& file() const { return file_; }

private:
    std::optional<nlohmann::json> lookUp(std::string_view key) const;
    void loadIfNeeded() const;
    Status save();
    Status keepUnreadableFile();

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    mutable bool loaded_ = false;
    mutable bool unreadableFileInPlace_ = false;
    mutable nlohmann::json values_ = nlohmann::json::object();
};

} // namespace duet
