/*
 * Checks a cache that keeps pictures within a byte budget. Where a budget must be tight it is
 * measured from a real picture, so the tests do not depend on how many bytes a pixel takes. Hits
 * are compared by pointer where it matters that the cache returns the very object it was given.
 */
#include "platform/photos/ThumbnailCache.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

ImagePtr picture(int width, int height) {
    return Image::make(Bitmap(width, height));
}

// Size and mode are fixed, so two keys differ just in what a test changes.
ThumbnailCache::Key key(std::string id, int64_t modified = 1) {
    return {std::move(id), {10, 10}, ImageContentMode::AspectFill, modified};
}

TEST(ThumbnailCacheTest, DropsTheLeastRecentlyUsedToStayInBudget) {
    size_t one = picture(16, 16)->bitmap()->byteCount();
    ThumbnailCache cache(3 * one);
    cache.insert(key("a"), picture(16, 16));
    cache.insert(key("b"), picture(16, 16));
    cache.insert(key("c"), picture(16, 16));
    ASSERT_NE(cache.find(key("a")), nullptr); // a is now the most recent
    // The budget holds exactly three. Looking up a made the order of use b, c, a, so d pushes out
    // b.
    cache.insert(key("d"), picture(16, 16));

    EXPECT_EQ(cache.find(key("b")), nullptr);
    EXPECT_NE(cache.find(key("a")), nullptr);
    EXPECT_NE(cache.find(key("c")), nullptr);
    EXPECT_NE(cache.find(key("d")), nullptr);
    EXPECT_EQ(cache.count(), 3u);
    EXPECT_LE(cache.byteCount(), cache.byteBudget());
}

TEST(ThumbnailCacheTest, EveryPartOfTheKeyCounts) {
    // Far more room than one 4 x 4 picture needs, so a miss below comes from the key and not from
    // eviction.
    ThumbnailCache cache(1 << 20);
    ImagePtr image = picture(4, 4);
    cache.insert(key("a", 1), image);
    EXPECT_EQ(cache.find(key("a", 1)), image);
    EXPECT_EQ(cache.find(key("a", 2)), nullptr); // the file changed since
    auto fit = key("a", 1);
    fit.mode = ImageContentMode::AspectFit;
    EXPECT_EQ(cache.find(fit), nullptr);
    auto bigger = key("a", 1);
    bigger.size = {20, 10};
    EXPECT_EQ(cache.find(bigger), nullptr);
}

TEST(ThumbnailCacheTest, ReplacesAndRefusesWhatCannotFit) {
    ThumbnailCache cache(picture(8, 8)->bitmap()->byteCount());
    cache.insert(key("a"), picture(8, 8));
    ImagePtr newer = picture(8, 8);
    // The budget has room for one picture, so the old one's bytes must be given up for the new one
    // to stay.
    cache.insert(key("a"), newer);
    EXPECT_EQ(cache.find(key("a")), newer);
    EXPECT_EQ(cache.count(), 1u);
    // This has 64 times the pixels the budget allows for. It must be turned away without evicting
    // anything, or a would be lost in vain.
    cache.insert(key("huge"), picture(64, 64));
    EXPECT_EQ(cache.find(key("huge")), nullptr);
    EXPECT_EQ(cache.find(key("a")), newer);
    cache.removeAll();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.byteCount(), 0u);
}

} // namespace
} // namespace duet
