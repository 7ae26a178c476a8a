#pragma once

// A folder of many photos made in seconds: a few pictures encoded once and hard-linked under
// many names, each name a file of its own to the library.

#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace duet::bench {

// DUET_BENCH_WORK, which names a folder for the fixtures that the caller removes (a
// comparison script runs other tools on them afterwards), or nothing.
inline const char* givenWorkFolder() {
    return std::getenv("DUET_BENCH_WORK");
}

// That folder, else a temporary one named after the program and the process, which the
// program removes at exit; made on first use.
inline const std::filesystem::path& workFolder(const std::string& program) {
    static const std::filesystem::path folder = [&] {
        std::filesystem::path made =
            givenWorkFolder() ? std::filesystem::path(givenWorkFolder())
                              : std::filesystem::temp_directory_path() /
                                    (program + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    return folder;
}

// `count` JPEGs named IMG_10000.jpg onwards in `folder`, linked to `distinct` pictures made by
// `picture(seed)` and kept in the hidden folder ".originals", which the library skips.
inline void linkPhotos(const std::filesystem::path& folder, int count, int distinct,
                       const std::function<Bitmap(int)>& picture) {
    namespace fs = std::filesystem;
    fs::create_directories(folder / ".originals");
    std::vector<fs::path> originals;
    for (int seed = 0; seed < distinct; ++seed) {
        originals.push_back(folder / ".originals" / (std::to_string(seed) + ".jpg"));
        auto bytes = encodeJPEG(picture(seed), 0.92);
        if (!bytes || !writeFileAtomically(originals.back(), *bytes)) {
            std::fprintf(stderr, "cannot write %s\n", originals.back().c_str());
            std::exit(1);
        }
    }
    for (int i = 0; i < count; ++i) {
        fs::path link = folder / ("IMG_" + std::to_string(10000 + i) + ".jpg");
        std::error_code error;
        fs::create_hard_link(originals[size_t(i % distinct)], link, error);
        if (error) fs::copy_file(originals[size_t(i % distinct)], link);
    }
}

// A small photo-like picture with detail in every row, so no decoder takes a shortcut.
inline Bitmap patternedPhoto(int seed, int width = 1600, int height = 1200) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            p[0] = uint8_t(x / 7 + seed * 30), p[1] = uint8_t(y / 5), p[2] = uint8_t(x ^ y);
            p[3] = 255;
        }
    return b;
}

} // namespace duet::bench
