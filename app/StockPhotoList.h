#pragma once

#include "app/Photo.h"

#include <filesystem>
#include <vector>

namespace duet {

// The stock photos named by the "Photo" "plist" resource: an array of dictionaries whose
// "Photo" key names a picture resource. Entries without the key, or whose picture does not
// load, are left out; the rest keep the file's order. A missing or unreadable list gives
// no photos.
class StockPhotoList {
public:
    static std::vector<Photo> load();
    static std::vector<Photo> load(const std::filesystem::path& plist);
    // Decodes the photos' pixels on a background queue, so that the first look at the stock
    // grid draws them without decoding on the main thread. The photos are shared: the grid
    // may draw one meanwhile, and then whichever comes first decodes it, once.
    static void decodeInBackground(const std::vector<Photo>& photos);
};

} // namespace duet
