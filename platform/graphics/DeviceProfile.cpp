/*
 * Decides which screen size and scale rendering assumes. A profile stored by setCurrent outranks
 * the user setting, and one mutex guards that stored choice.
 */
#include "platform/graphics/DeviceProfile.h"

#include "platform/base/UserDefaults.h"

#include <mutex>

namespace duet {

namespace {
std::mutex mutex;
std::optional<DeviceProfile> chosen;
} // namespace

DeviceProfile DeviceProfile::phone() {
    return {"phone", {390, 844}, 3};
}
DeviceProfile DeviceProfile::tablet() {
    return {"tablet", {820, 1180}, 2};
}

std::optional<DeviceProfile> DeviceProfile::named(std::string_view name) {
    if (name == "phone") return phone();
    if (name == "tablet") return tablet();
    return std::nullopt;
}

DeviceProfile DeviceProfile::current() {
    std::lock_guard lock(mutex);
    if (chosen) return *chosen;
    // Looked up again on each call while nothing is chosen; a name that named() rejects, such as
    // "Phone" with a capital, falls through to phone().
    if (auto setting = UserDefaults::standard().stringForKey("DeviceProfile"))
        if (auto profile = named(*setting)) return *profile;
    return phone();
}

void DeviceProfile::setCurrent(const DeviceProfile& profile) {
    std::lock_guard lock(mutex);
    chosen = profile;
}

} // namespace duet
