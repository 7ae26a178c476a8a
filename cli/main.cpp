#include "cli/Arguments.h"
#include "cli/Command.h"

#include <cstdio>
#include <exception>
#include <iostream>

namespace duet::cli {

const std::vector<Command>& commands() {
    static const std::vector<Command> all = {
        {"composite",
         "composite BASE TOP --mode MODE [--alpha A] -o OUT [--quality Q]\n"
         "    Draws BASE, then TOP stretched over it in MODE at opacity A (default 1).\n"
         "    MODE: normal multiply screen overlay darken lighten color-dodge color-burn "
         "soft-light\n"
         "          hard-light difference exclusion hue saturation color luminosity plus-lighter\n"
         "          plus-darker source-in",
         runComposite},
        {"blend-image",
         "blend-image IMAGE --row N [--alpha A] [--scale S] -o OUT [--quality Q]\n"
         "    The editor's blend of IMAGE over itself with catalogue row N (0 to 17) at opacity A\n"
         "    (default 1) on a canvas of scale S (default 1).",
         runBlendImage},
        {"photo",
         "photo BACKGROUND FOREGROUND [--device phone|tablet] [--bg-row N] [--bg-alpha A]\n"
         "      [--fg-row N] [--fg-alpha A] [--zoom S] [--move DX,DY] -o OUT [--quality Q]\n"
         "    The photo editor's canvas for the device: each layer blended with its row and faded\n"
         "    to its alpha, the foreground zoomed by S and moved by (DX, DY) points, captured at\n"
         "    the device's scale.",
         runPhoto},
        {"demo",
         "demo [-o DIR] [--device phone|tablet]\n"
         "    Composites of the first two stock photos, saved in DIR; prints each path.",
         runDemo},
    };
    return all;
}

namespace {

void printHelp(std::FILE* to) {
    std::fprintf(to,
                 "usage: duet-cli COMMAND [ARGS]\n\n"
                 "Output pictures take their format from the extension of -o: .png, .jpg/.jpeg or\n"
                 ".tif/.tiff; --quality Q (0 to 1, default 0.92) is for JPEG.\n\n"
                 "Commands:\n");
    for (const auto& c : commands())
        std::fprintf(to, "  %s\n\n", c.usage.c_str());
}

bool wantsHelp(const std::vector<std::string>& words) {
    for (const auto& w : words)
        if (w == "--help" || w == "-h") return true;
    return false;
}

int run(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty()) {
        printHelp(stderr);
        return 2;
    }
    if (words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
        printHelp(stdout);
        return 0;
    }
    for (const auto& c : commands()) {
        if (c.name != words[0]) continue;
        std::vector<std::string> rest(words.begin() + 1, words.end());
        if (wantsHelp(rest)) {
            std::printf("usage: duet-cli %s\n", c.usage.c_str());
            return 0;
        }
        try {
            return c.run(rest);
        } catch (const UsageError& e) {
            std::fprintf(stderr, "duet-cli %s: %s\nusage: duet-cli %s\n", c.name.c_str(), e.what(),
                         c.usage.c_str());
            return 2;
        } catch (const Failure& e) {
            std::fprintf(stderr, "duet-cli %s: %s\n", c.name.c_str(), e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "duet-cli: unknown command %s (try --help)\n", words[0].c_str());
    return 2;
}

} // namespace
} // namespace duet::cli

int main(int argc, char** argv) {
    try {
        return duet::cli::run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "duet-cli: %s\n", e.what());
        return 1;
    }
}
