#pragma once

#include "app/DidfinishWithImageProtocol.h"

#include <filesystem>
#include <vector>

namespace duet::test {

// Keeps what an editing tool hands back, in order.
class RecordingReceiver : public DidfinishWithImageProtocol {
public:
    void didFinishWithImage(ImagePtr image, int tag) override {
        images.push_back(std::move(image));
        tags.push_back(tag);
    }
    void didFinishWithVideo(const std::filesystem::path& url) override { videos.push_back(url); }

    std::vector<ImagePtr> images;
    std::vector<int> tags;
    std::vector<std::filesystem::path> videos;
};

} // namespace duet::test
