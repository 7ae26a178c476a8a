#include "app/StockPhotoList.h"

#include "platform/base/Bundle.h"
#include "platform/base/GlobalQueue.h"
#include "platform/base/PropertyList.h"

namespace duet {

namespace {

// The home screen is created at launch, before its first frame; the stock photos' pixels
// are decoded only when a cell or a slot first draws them.
ImagePtr stockPicture(const std::string& name) {
    for (const char* extension : {"jpg", "jpeg", "png"}) {
        const auto path = Bundle::main().pathForResource(name, extension);
        if (!path) continue;
        auto image = Image::fromFileLazily(*path);
        return image ? image.value() : nullptr;
    }
    return Image::named(name);
}

} // namespace

void StockPhotoList::decodeInBackground(const std::vector<Photo>& photos) {
    std::vector<ImagePtr> images;
    for (const auto& photo : photos)
        images.push_back(photo.image);
    globalQueue(QualityOfService::Background).async([images = std::move(images)] {
        for (const auto& image : images)
            if (image) (void)image->uprightBitmap();
    });
}

std::vector<Photo> StockPhotoList::load() {
    auto path = Bundle::main().pathForResource("Photo", "plist");
    if (!path) return {};
    return load(*path);
}

std::vector<Photo> StockPhotoList::load(const std::filesystem::path& plist) {
    std::vector<Photo> photos;
    auto root = readPropertyList(plist);
    if (!root || !root->is_array()) return photos;
    for (const auto& entry : *root) {
        if (!entry.is_object()) continue;
        auto name = entry.find("Photo");
        if (name == entry.end() || !name->is_string()) continue;
        if (auto image = stockPicture(name->get<std::string>())) photos.push_back(Photo{image});
    }
    return photos;
}

} // namespace duet
