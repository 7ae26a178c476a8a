#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace duet {

// The name a saved result gets where a person will see it (the library's folders, the
// suggestion of "Save to Files…"): the app and the local time it was made,
// "Duet 2027-01-03 14-05-22.jpg", and " (2)", " (3)", ... when that name is taken.
class ResultFileName {
public:
    // extension with its dot (".jpg"); counter 1 is the plain name.
    static std::string make(std::chrono::system_clock::time_point when, std::string_view extension,
                            int counter = 1);
    // The first of those names that nothing in folder has yet.
    static std::filesystem::path firstFree(const std::filesystem::path& folder,
                                           std::chrono::system_clock::time_point when,
                                           std::string_view extension);
};

} // namespace duet
