#include "platform/photos/ResultFileName.h"

#include <ctime>

namespace fs = std::filesystem;

namespace duet {

std::string ResultFileName::make(std::chrono::system_clock::time_point when,
                                 std::string_view extension, int counter) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
    std::string name = std::string("Duet ") + stamp;
    if (counter > 1) name += " (" + std::to_string(counter) + ")";
    return name + std::string(extension);
}

fs::path ResultFileName::firstFree(const fs::path& folder,
                                   std::chrono::system_clock::time_point when,
                                   std::string_view extension) {
    std::error_code error;
    for (int counter = 1;; ++counter) {
        fs::path path = folder / make(when, extension, counter);
        if (!fs::exists(path, error)) return path;
    }
}

} // namespace duet
