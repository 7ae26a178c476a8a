/*
 * Checks a cache of scaled picture copies that is limited by bytes and looked up by source
 * picture, pixel size and device pixel ratio. Two tests call the cache directly, covering eviction
 * and picture identity. The last renders image views and compares the results.
 */
#include "UiFixture.h"
#include "platform/ui/ImageConversion.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScaledImageCache.h"

#include <QImage>

namespace duet::test {
namespace {

ImagePtr picture(QColor colour) {
    QImage made(40, 20, QImage::Format_RGBA8888_Premultiplied);
    made.fill(colour);
    return fromQImage(made);
}

QImage copyOf(QSize pixels, double ratio = 1) {
    QImage made(pixels, QImage::Format_ARGB32_Premultiplied);
    made.fill(Qt::green);
    made.setDevicePixelRatio(ratio);
    return made;
}

TEST(ScaledImageCacheTest, CopiesAreFoundByPictureSizeAndRatioAndTheOldestGoFirst) {
    // Four bytes a pixel make each copy 400 bytes, so the budget of 1200 holds three.
    const size_t copyBytes = 10 * 10 * 4;
    ScaledImageCache cache(3 * copyBytes);
    ImagePtr a = picture(Qt::red), b = picture(Qt::blue), c = picture(Qt::gray),
             d = picture(Qt::black);
    for (const ImagePtr& p : {a, b, c})
        cache.insert(p, copyOf({10, 10}));
    // This lookup also counts as a use of a, which leaves b as the oldest.
    EXPECT_FALSE(cache.find(a, {10, 10}, 1).isNull());
    EXPECT_TRUE(cache.find(a, {10, 11}, 1).isNull()) << "another size";
    EXPECT_TRUE(cache.find(a, {10, 10}, 3).isNull()) << "another pixel ratio";

    // A fourth copy would make 1600 bytes; dropping b brings the total back to 1200.
    cache.insert(d, copyOf({10, 10})); // over budget: b is the least recently used
    EXPECT_TRUE(cache.find(b, {10, 10}, 1).isNull());
    for (const ImagePtr& p : {a, c, d})
        EXPECT_FALSE(cache.find(p, {10, 10}, 1).isNull());
    EXPECT_EQ(cache.bytes(), 3 * copyBytes);

    // 100 * 100 * 4 is 40,000 bytes against a budget of 1200.
    cache.insert(a, copyOf({100, 100})); // larger than the whole budget: not kept
    EXPECT_TRUE(cache.find(a, {100, 100}, 1).isNull());
}

TEST(ScaledImageCacheTest, ACopyIsOnlyHandedToThePictureItWasMadeOf) {
    ScaledImageCache cache(1 << 20);
    ImagePtr first = Image::make(Bitmap(8, 8));
    const Image* address = first.get();
    cache.insert(first, copyOf({10, 10}));
    // Another object at the same address, as a later picture would be once the first is
    // freed (made by aliasing, so nothing is read through it).
    auto owner = std::make_shared<int>(0);
    // The pointer shares ownership with the int but holds the picture's address, so a cache
    // comparing addresses alone would wrongly match it.
    std::shared_ptr<const Image> stranger(owner, address);
    EXPECT_TRUE(cache.find(stranger, {10, 10}, 1).isNull());
    EXPECT_EQ(cache.bytes(), 0u) << "the stale copy is dropped";

    // Inserted again because the failed lookup above removed the entry.
    cache.insert(first, copyOf({10, 10}));
    first.reset();
    EXPECT_TRUE(cache.find(stranger, {10, 10}, 1).isNull()) << "the picture is gone";
}

class ScaledCopiesTest : public UiTest {};

TEST_F(ScaledCopiesTest, AViewShowingAPictureAgainDrawsTheSameAsTheFirstTime) {
    ImagePtr shown = picture(Qt::red);
    // Each call makes a new view, so nothing kept in the first view can help the second. The 30 x
    // 15 view has the 2:1 shape of the 40 x 20 picture, which therefore covers it.
    auto render = [&] {
        ImageView view;
        view.resize(30, 15);
        view.setImage(shown);
        QImage target(30, 15, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::white);
        view.render(&target);
        return target;
    };
    const QImage first = render();
    EXPECT_EQ(render(), first);
    EXPECT_EQ(first.pixelColor(15, 7), QColor(Qt::red));
}

} // namespace
} // namespace duet::test
