#pragma once

#include <thread>

namespace duet {

// Reads the desktop's font configuration (fontconfig's files and caches) on a helper thread
// while the program starts. The first text a window draws otherwise waits for that reading,
// a few milliseconds of the launch, on the thread that paints. Made before the application
// object; the reading is over long before the program ends, and the destructor waits for it.
class FontConfigurationWarmUp {
public:
    FontConfigurationWarmUp();
    ~FontConfigurationWarmUp();
    FontConfigurationWarmUp(const FontConfigurationWarmUp&) = delete;
    FontConfigurationWarmUp& operator=(const FontConfigurationWarmUp&) = delete;

private:
    std::thread reader_;
};

} // namespace duet
