#pragma once

#include "platform/base/Geometry.h"

#include <optional>
#include <string>
#include <string_view>

namespace duet {

// The screen Duet pretends to run on: its root view in points and its scale (pixels per
// point). Canvases that render "at the screen's scale" use the current profile.
struct DeviceProfile {
    std::string name;
    Size rootViewSize;
    double scale = 1;

    static DeviceProfile phone();  // 390 x 844 points at 3x, the default
    static DeviceProfile tablet(); // 820 x 1180 points at 2x
    static std::optional<DeviceProfile> named(std::string_view name);

    // The profile in use: set by setCurrent, else the "DeviceProfile" user setting, else phone.
    static DeviceProfile current();
    static void setCurrent(const DeviceProfile& profile);
};

} // namespace duet
