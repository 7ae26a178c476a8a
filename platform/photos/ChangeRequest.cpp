/*
 * Collects creations in call order; each public method fills in a Creation and passes it to add,
 * which assigns the identifier.
 */
#include "platform/photos/ChangeRequest.h"

#include "platform/photos/LocalIdentifier.h"

namespace duet {

AssetPlaceholder ChangeRequest::add(Creation creation) {
    creation.identifier = makeLocalIdentifier();
    // Copied before the move below empties the creation, so placeholder and stored request share
    // one identifier.
    AssetPlaceholder placeholder{creation.identifier};
    creations_.push_back(std::move(creation));
    return placeholder;
}

AssetPlaceholder ChangeRequest::createAsset(ImagePtr image) {
    return add({{}, LibraryMediaType::Image, std::move(image), {}});
}

AssetPlaceholder ChangeRequest::createAssetFromImageFile(const std::filesystem::path& file) {
    return add({{}, LibraryMediaType::Image, nullptr, file});
}

AssetPlaceholder ChangeRequest::createAssetFromVideoFile(const std::filesystem::path& file) {
    return add({{}, LibraryMediaType::Video, nullptr, file});
}

} // namespace duet
