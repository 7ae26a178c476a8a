// duet-cli filter's --param words, set on a filter and rendered: the input is the filter's
// name on the first line and one KEY=VALUE per line after it.
#include "cli/Arguments.h"
#include "cli/FilterParameterWords.h"
#include "platform/imaging/FilterKeys.h"
#include "platform/imaging/ImageFilter.h"

#include <sstream>

namespace {

duet::ImagePtr smallPicture() {
    static const duet::ImagePtr picture = [] {
        duet::Bitmap b(24, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x) {
                uint8_t* p = b.row(y) + 4 * x;
                p[0] = uint8_t(x * 10), p[1] = uint8_t(y * 15), p[2] = 90, p[3] = 255;
            }
        return duet::Image::make(std::move(b));
    }();
    return picture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    std::string name;
    std::getline(text, name);
    auto filter = duet::ImageFilter::named(name);
    if (!filter) return 0;
    std::vector<std::string> words;
    for (std::string line; std::getline(text, line);)
        words.insert(words.end(), {"--param", line});
    try {
        for (auto& [key, value] : duet::cli::takeFilterParameters(words))
            (void)filter->setValue(key, std::move(value));
    } catch (const duet::cli::UsageError&) {
        return 0;
    }
    (void)filter->setValue(duet::kCIInputImageKey, smallPicture());
    // The picture and a margin around it: a blur's whole extent (up to 1500 pixels a side
    // around the picture) takes seconds per input under the sanitizers and shows no more.
    if (auto output = filter->outputImage())
        (void)duet::renderOutput(*output,
                                 duet::Rect(-8, -8, 40, 32).intersection(output->extent()));
    return 0;
}
