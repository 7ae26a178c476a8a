/*
 * Keeps settings in a JSON object in memory that is loaded from its file on first access and
 * written back whole after a change. The typed getters convert a copy fetched by lookUp(), while
 * the setters funnel into the JSON overload of set(). lookUp(), that overload and removeObject()
 * take the mutex; loadIfNeeded(), save() and keepUnreadableFile() rely on their caller holding it.
 * The mutex is not recursive, so the locking methods must not call one another.
 */
#include "platform/base/UserDefaults.h"

#include "platform/base/Console.h"
#include "platform/base/Files.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace fs = std::filesystem;

namespace duet {

namespace {

// The phone's reading of a string as a boolean: after blanks, a sign and leading zeros, a
// string starting with Y, T or a digit 1-9 is true ("YES", "true", "1", "007").
bool stringIsTrue(const std::string& text) {
    // Only the first character left after the skipping decides: "-5" is true, while "0.5" loses
    // its zero, stops at the point and is false, although the number 0.5 reads as true.
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i == text.size()) return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// Converting an out-of-range double to an integer is undefined, so the limits are tested first.
// The maximum, 2^63 - 1, has no exact double, hence the comparison with 2^63; -2^63 itself fits,
// hence the strict test below. Fractions are cut towards zero: -2.9 gives -2.
int64_t clampToInt64(double v) {
    if (std::isnan(v)) return 0;
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (v >= limit) return std::numeric_limits<int64_t>::max();
    if (v < -limit) return std::numeric_limits<int64_t>::min();
    return int64_t(v);
}

} // namespace

UserDefaults& UserDefaults::standard() {
    // Never destroyed, so late work on other threads can still read settings at exit.
    static UserDefaults* shared = new UserDefaults(Files::home() / "defaults.json");
    return *shared;
}

UserDefaults::UserDefaults(fs::path file) : file_(std::move(file)) {}

void UserDefaults::loadIfNeeded() const {
    if (loaded_) return;
    // Set before the attempt, so an unreadable file is read and reported once rather than on each
    // access.
    loaded_ = true;
    std::error_code ec;
    if (!fs::exists(file_, ec)) return;
    std::string why;
    if (auto bytes = readFile(file_); !bytes.ok()) {
        why = bytes.error().description;
    } else {
        try {
            auto parsed = nlohmann::json::parse(bytes->begin(), bytes->end());
            if (parsed.is_object()) {
                values_ = std::move(parsed);
                return;
            }
            why = "the top level is not a JSON object";
        } catch (const nlohmann::json::exception& e) {
            why = e.what();
        }
    }
    console().line("UserDefaults: ignoring unreadable " + file_.string() + ": " + why);
    unreadableFileInPlace_ = true;
}

// Returns a copy, so callers can convert the value after the lock is gone.
std::optional<nlohmann::json> UserDefaults::lookUp(std::string_view key) const {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    auto found = values_.find(std::string(key));
    if (found == values_.end()) return std::nullopt;
    return *found;
}

bool UserDefaults::boolForKey(std::string_view key) const {
    auto value = lookUp(key);
    if (!value) return false;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0;
    if (value->is_string()) return stringIsTrue(value->get<std::string>());
    return false;
}

int64_t UserDefaults::integerForKey(std::string_view key) const {
    auto value = lookUp(key);
    if (!value) return 0;
    if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
    // Must come before is_number_integer(), which also holds for unsigned values. Anything above
    // the signed maximum is clamped: 2^63 gives 2^63 - 1 instead of wrapping to a negative number.
    if (value->is_number_unsigned()) {
        uint64_t u = value->get<uint64_t>();
        return u > uint64_t(std::numeric_limits<int64_t>::max())
                   ? std::numeric_limits<int64_t>::max()
                   : int64_t(u);
    }
    if (value->is_number_integer()) return value->get<int64_t>();
    if (value->is_number_float()) return clampToInt64(value->get<double>());
    // strtoll reads a leading number the way the phone does and clamps on overflow.
    if (value->is_string()) return std::strtoll(value->get<std::string>().c_str(), nullptr, 10);
    return 0;
}

double UserDefaults::doubleForKey(std::string_view key) const {
    auto value = lookUp(key);
    if (!value) return 0.0;
    if (value->is_boolean()) return value->get<bool>() ? 1.0 : 0.0;
    if (value->is_number()) return value->get<double>();
    // Reads the leading number and ignores the rest: "1.5x" gives 1.5, and text without a number
    // gives 0.
    if (value->is_string()) return std::strtod(value->get<std::string>().c_str(), nullptr);
    return 0.0;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    auto value = lookUp(key);
    if (!value) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    if (value->is_boolean()) return value->get<bool>() ? "1" : "0";
    // Numbers come out as JSON text, so 42 gives "42" and a floating-point 2 gives "2.0".
    if (value->is_number()) return value->dump();
    return std::nullopt;
}

std::optional<nlohmann::json> UserDefaults::objectForKey(std::string_view key) const {
    return lookUp(key);
}

Status UserDefaults::set(std::string_view key, bool value) {
    return set(key, nlohmann::json(value));
}

Status UserDefaults::set(std::string_view key, double value) {
    return set(key, nlohmann::json(value));
}

Status UserDefaults::set(std::string_view key, const std::string& value) {
    return set(key, nlohmann::json(value));
}

Status UserDefaults::set(std::string_view key, const char* value) {
    // Setting nothing removes the key, as on the phone.
    if (!value) return removeObject(key);
    return set(key, nlohmann::json(value));
}

Status UserDefaults::set(std::string_view key, const nlohmann::json& value) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    // The value changes in memory before saving, so it holds even when save() returns an error.
    values_[std::string(key)] = value;
    return save();
}

Status UserDefaults::removeObject(std::string_view key) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    // Removing a key that is not there succeeds without touching the file.
    if (values_.erase(std::string(key)) == 0) return success();
    return save();
}

// Moves the file aside before the first write can replace it. If the rename fails, the flag stays
// set and save() returns the error without writing, so the next save tries again. A file that has
// vanished meanwhile leaves nothing to keep and counts as success.
Status UserDefaults::keepUnreadableFile() {
    if (!unreadableFileInPlace_) return success();
    fs::path kept = file_;
    kept += ".corrupt";
    std::error_code ec;
    fs::rename(file_, kept, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        return Error{"UserDefaults", ec.value(),
                     "cannot keep the unreadable " + file_.string() + " as " + kept.string() +
                         ": " + ec.message()};
    unreadableFileInPlace_ = false;
    return success();
}

Status UserDefaults::save() {
    if (auto kept = keepUnreadableFile(); !kept) return kept;
    if (file_.has_parent_path()) {
        std::error_code ec;
        // An error here is not returned; the status of save() comes from the write that follows.
        fs::create_directories(file_.parent_path(), ec);
    }
    return writeFileAtomically(file_, values_.dump(4) + "\n");
}

} // namespace duet
