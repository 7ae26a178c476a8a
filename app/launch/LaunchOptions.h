#pragma once

#include <optional>
#include <string>
#include <vector>

namespace duet::app {

// What `duet` was asked to do on its command line.
struct LaunchOptions {
    std::string device; // "phone" or "tablet"; empty: the setting, else phone
    bool landscape = false;
    bool gallery = false; // open the gallery instead of the storyboard's first screen
    std::optional<std::string> screenshotScreen; // render this screen offscreen...
    std::string screenshotPath;                  // ...into this PNG, then exit
    double scale = 1;                            // pixels per point of the screenshot
    bool quitAfterFirstFrame = false;            // for the launch benchmark
    bool quitAfterFirstScreenful = false;        // for the home screen's launch benchmark
    bool help = false;
    bool version = false;
    // The window's starting size in points (WIDTHxHEIGHT); unset: the profile's, fitted to
    // the screen.
    std::optional<std::pair<int, int>> windowSize;
    // Pictures or movies for the home screen's two slots (FIRST [SECOND]).
    std::vector<std::string> slotFiles;
    // Files beyond the two a file manager may hand over ("Open with" on a selection): left
    // closed, each with a line, rather than refusing to open at all.
    std::vector<std::string> extraFiles;

    // Nothing, with `error` set, when the arguments do not read.
    static std::optional<LaunchOptions> parse(const std::vector<std::string>& args,
                                              std::string& error);
    static const char* usage();
};

} // namespace duet::app
