#pragma once

#include "platform/graphics/Image.h"

#include <filesystem>

namespace duet {

// The crop screens hand their result back through this.
class DidfinishWithImageProtocol {
public:
    virtual ~DidfinishWithImageProtocol() = default;
    // A cropped picture and the tag of the slot view it came from (200 first, 201 second).
    virtual void didFinishWithImage(ImagePtr image, int tag) = 0;
    // The file of a cropped video.
    virtual void didFinishWithVideo(const std::filesystem::path& url) = 0;
};

} // namespace duet
