#pragma once

#include "platform/graphics/Image.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace duet {

class PhotoLibrary;

// Writes pictures as 8-bit RGBA TIFF files in the temp folder, each under a new UUID name
// (none is removed), and adds each file to a photo library as a new photo.
class TiffFunction {
public:
    using Completion = std::function<void(bool success, std::optional<std::filesystem::path> file)>;

    // The writer for the app's own library.
    static TiffFunction& shared();
    explicit TiffFunction(PhotoLibrary& library) : library_(library) {}

    // Encodes and writes on the calling thread; the completion runs on the library's queue
    // once the library change is done, or on the calling thread when encoding or writing
    // failed. Every failure but a picture without pixels writes "Error saving image as
    // TIFF: " and its reason to the console: the encoder's, the file's or the library's.
    void writeTIFF(const ImagePtr& image, Completion completion) const;

private:
    PhotoLibrary& library_;
};

} // namespace duet
