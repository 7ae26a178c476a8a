#include "app/launch/LaunchOptions.h"

#include <cmath>

namespace duet::app {

const char* LaunchOptions::usage() {
    return "usage: duet [--device phone|tablet] [--landscape] [--gallery] [FIRST [SECOND]]\n"
           "            [--screenshot NAME OUT.png [--scale S]]\n"
           "  --device      the screen the window copies (default: the DeviceProfile setting, else "
           "phone)\n"
           "  --landscape   start turned sideways (Ctrl+R turns the window)\n"
           "  --gallery     open the gallery of every platform view\n"
           "  --screenshot  render the screen registered as NAME (or \"gallery\") offscreen to "
           "OUT.png\n"
           "  --scale       pixels per point of the screenshot (default 1)\n"
           "  FIRST SECOND  pictures or movies that fill the home screen's two slots\n";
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
        } else if (a == "--landscape") {
            options.landscape = true;
        } else if (a == "--quit-after-first-frame") {
            options.quitAfterFirstFrame = true;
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
