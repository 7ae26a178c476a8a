#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Image.h"

#include <functional>
#include <string>

namespace duet {

// Fetches a promotion picture. Nothing is cached: every call downloads again.
class ImageDownloader {
public:
    using Completion = std::function<void(Result<ImagePtr>)>;

    // The completion runs on the network client's background queue: a transport error as
    // it came, the decoded picture, or ("ImageDownloaderError", -1, "Invalid image data")
    // for anything that does not decode (including pictures past the decoders' limit).
    static void downloadImage(const std::string& address, Completion completion);

    static Error invalidImageData();
};

} // namespace duet
