/*
 * Hands out house ads by taking the apps in turn, counted separately for banners and full-screen
 * pictures, and reads the picture whose file name is built from the format and the app's place in
 * the list. A failed load comes back as an error, and the next call moves on to the following app.
 */
#include "platform/adkit/HouseAdCatalog.h"

#include "platform/adkit/AdKitError.h"
#include "platform/base/Bundle.h"
#include "platform/base/Console.h"

namespace duet {

HouseAdCatalog& HouseAdCatalog::shared() {
    static HouseAdCatalog* catalog = new HouseAdCatalog(Bundle::main().resourceDirectory());
    return *catalog;
}

HouseAdCatalog::HouseAdCatalog(std::filesystem::path resourceDirectory)
    : directory_(std::move(resourceDirectory)) {}

const std::vector<HouseAdApp>& HouseAdCatalog::apps() {
    // The order matters: the first entry goes with the pictures numbered 1, so moving or inserting
    // an entry means renumbering the files. At least one entry is needed, as next() takes a
    // remainder by the count.
    static const std::vector<HouseAdApp> all = {
        {"Mosaic Lane", "Collages from your photos in seconds",
         "https://duet.invalid/apps/mosaic-lane"},
        {"Echo Frames", "Turn short clips into perfect loops",
         "https://duet.invalid/apps/echo-frames"},
        {"Inkwell", "Your photos as pencil and ink drawings", "https://duet.invalid/apps/inkwell"},
    };
    return all;
}

std::string HouseAdCatalog::resourceName(HouseAdFormat format, std::size_t appIndex) {
    return std::string(format == HouseAdFormat::Banner ? "HouseAdBanner" : "HouseAdInterstitial") +
           std::to_string(appIndex + 1);
}

Result<HouseAdCreative> HouseAdCatalog::load(HouseAdFormat format, std::size_t appIndex) const {
    const auto& all = apps();
    std::string name = resourceName(format, appIndex);
    // The name is built first so the error can quote it: with three apps, banner index 3 is
    // refused as HouseAdBanner4.
    if (appIndex >= all.size())
        return adKitError(kAdKitCreativeUnavailable, "No house ad creative " + name);
    std::filesystem::path file = directory_ / (name + ".png");
    auto image = Image::fromFile(file);
    if (!image) {
        Error error =
            adKitError(kAdKitCreativeUnavailable, "The house ad creative " + file.string() +
                                                      " is missing "
                                                      "or broken: " +
                                                      image.error().description);
        console().line(error.description);
        return error;
    }
    // The pictures are drawn at three pixels per point, like the phone's screen.
    return HouseAdCreative{format, name, all[appIndex],
                           (*image)->withScale(kPixelsPerPoint, (*image)->orientation())};
}

Result<HouseAdCreative> HouseAdCatalog::next(HouseAdFormat format) {
    std::size_t& turn = turn_[format == HouseAdFormat::Banner ? 0 : 1];
    std::size_t index = turn;
    // Advanced before the picture is read, so a broken one does not block the turn. With three
    // apps the indices run 0, 1, 2, 0.
    turn = (turn + 1) % apps().size();
    return load(format, index);
}

} // namespace duet
