#pragma once

#include "platform/graphics/Image.h"
#include "platform/photos/LibraryAsset.h"

#include <filesystem>
#include <string>
#include <vector>

namespace duet {

// Stands for an asset a change will create: its identifier is the one the asset gets
// once the change has succeeded.
struct AssetPlaceholder {
    std::string localIdentifier;
};

// What the block of PhotoLibrary::performChanges asks for. Nothing happens while the block
// runs: the library carries the requests out together afterwards, all or none.
class ChangeRequest {
public:
    // One asset to create, from a picture or from a file that is copied in (the original
    // stays where it is).
    struct Creation {
        std::string identifier;
        LibraryMediaType mediaType = LibraryMediaType::Image;
        ImagePtr image;               // set for a picture
        std::filesystem::path source; // set for a file
    };

    // A picture: stored as PNG when it has transparent pixels, else as JPEG at quality 0.92
    // with its creation date in Exif.
    AssetPlaceholder createAsset(ImagePtr image);
    // A photo file (JPEG, PNG or TIFF) or a video file (MPEG-4, QuickTime, M4V). The copy
    // keeps the file's modification time, the creation date of a file without one inside.
    AssetPlaceholder createAssetFromImageFile(const std::filesystem::path& file);
    AssetPlaceholder createAssetFromVideoFile(const std::filesystem::path& file);

    const std::vector<Creation>& creations() const { return creations_; }

private:
    AssetPlaceholder add(Creation creation);

    std::vector<Creation> creations_;
};

} // namespace duet
