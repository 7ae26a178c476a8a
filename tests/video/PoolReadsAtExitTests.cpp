#include "UsedAtExit.h"
#include "platform/graphics/ColorProfiles.h"
#include "platform/graphics/Image.h"
#include "platform/imaging/FilterRegistry.h"
#include "video/LUTsHelper.h"
#include "video/LutNames.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace duet::test {
namespace {

struct PoolRead {
    const char* what;
    std::function<void()> use;
};

// What the pool's background tasks (the look thumbnails, the stock photos' decoding) read
// stays whole through the exit handlers, since a task may still be running when the person
// quits.
TEST(PoolReadsAtExitTest, WhatTheLookThumbnailsAndDecodersReadOutlivesTheExitHandlers) {
    const std::vector<PoolRead> reads = {
        {"the sRGB profile",
         [] { std::vector<uint8_t>(srgbProfile().begin(), srgbProfile().end()); }},
        {"a named picture", [] { Image::named("fmodel1"); }},
        {"the look names", [] { std::string(lutNames().back()); }},
        {"the filter registry", [] { FilterRegistry::shared().definition("CIColorControls"); }},
        {"a look thumbnail", [] { LUTsHelper::makeThumbnail(3); }},
    };
    for (const auto& read : reads)
        EXPECT_EXIT(useAgainAtExit(read.use), ::testing::ExitedWithCode(0), "") << read.what;
}

} // namespace
} // namespace duet::test
