#include "app/launch/LaunchOptions.h"

#include <cmath>

namespace duet::app {

namespace {

std::optional<int> readDimension(const std::string& text) {
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int n = std::stoi(text);
    return n >= 100 && n <= 10000 ? std::optional(n) : std::nullopt;
}

std::optional<std::pair<int, int>> readSize(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    const auto w = readDimension(text.substr(0, x)), h = readDimension(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return std::pair(*w, *h);
}

} // namespace

const char* LaunchOptions::usage() {
    return "usage: duet [--device phone|tablet] [--landscape] [--size WxH] [--gallery]\n"
           "            [FIRST [SECOND]] [--screenshot NAME OUT.png [--scale S]]\n"
           "            [--version] [--help]\n"
           "  --device      the screen the window copies (default: the DeviceProfile setting, else "
           "phone)\n"
           "  --landscape   start turned sideways (Ctrl+R turns the window)\n"
           "  --size        the window's starting size in points, e.g. 1366x768 (default: the "
           "device's,\n"
           "                made smaller to fit the screen)\n"
           "  --gallery     open the gallery of every platform view\n"
           "  --screenshot  render the screen registered as NAME (or \"gallery\") offscreen to "
           "OUT.png\n"
           "  --scale       pixels per point of the screenshot (default 1)\n"
           "  FIRST SECOND  pictures or movies that fill the home screen's two slots\n"
           "  --version     print the version and exit\n"
           "Keys: Ctrl+O open files into the slots, F11 full screen, F1 the list of keys, "
           "Ctrl+Q quit\n";
}

std::optional<LaunchOptions> LaunchOptions::parse(const std::vector<std::string>& args,
                                                  std::string& error) {
    LaunchOptions options;
    bool filesOnly = false; // after "--", a word starting with '-' is a file's name
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            options.help = true;
        } else if (a == "--version") {
            options.version = true;
        } else if (a == "--size") {
            auto v = value("a size such as 1366x768");
            if (!v) return std::nullopt;
            options.windowSize = readSize(*v);
            if (!options.windowSize) {
                error = "--size takes WIDTHxHEIGHT in points from 100 to 10000, not " + *v;
                return std::nullopt;
            }
        } else if (a == "--landscape") {
            options.landscape = true;
        } else if (a == "--quit-after-first-frame") {
            options.quitAfterFirstFrame = true;
        } else if (a == "--quit-after-first-screenful") {
            options.quitAfterFirstScreenful = true;
        } else if (a == "--gallery") {
            options.gallery = true;
        } else if (a == "--device") {
            auto v = value("phone or tablet");
            if (!v) return std::nullopt;
            if (*v != "phone" && *v != "tablet") {
                error = "--device takes phone or tablet, not " + *v;
                return std::nullopt;
            }
            options.device = *v;
        } else if (a == "--screenshot") {
            auto name = value("a screen name and an output file");
            if (!name) return std::nullopt;
            auto path = value("an output file");
            if (!path) return std::nullopt;
            options.screenshotScreen = *name;
            options.screenshotPath = *path;
        } else if (a == "--scale") {
            auto v = value("a number");
            if (!v) return std::nullopt;
            char* end = nullptr;
            const double s = std::strtod(v->c_str(), &end);
            if (end == v->c_str() || *end || !std::isfinite(s) || s < 0.25 || s > 4) {
                error = "--scale takes a number from 0.25 to 4, not " + *v;
                return std::nullopt;
            }
            options.scale = s;
        } else if (a.rfind("-platform", 0) == 0 || a.rfind("-style", 0) == 0) {
            ++i; // Qt's own options, read by QApplication
        } else if (a == "--") {
            filesOnly = true;
        } else if (!a.empty() && a[0] == '-' && !filesOnly) {
            error = "unknown option " + a;
            return std::nullopt;
        } else if (!a.empty()) {
            (options.slotFiles.size() < 2 ? options.slotFiles : options.extraFiles).push_back(a);
        }
    }
    return options;
}

} // namespace duet::app
