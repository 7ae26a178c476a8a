#include "platform/adkit/HouseAdCatalog.h"
#include "resources/generator/HouseAdRenderer.h"
#include "resources/generator/TextRenderer.h"

#include <gtest/gtest.h>

namespace duet::resgen {
namespace {

TEST(TextRendererTest, MeasuresAndDrawsWithinThePicture) {
    auto font = TextRenderer::open(TextRenderer::kBoldFont);
    ASSERT_TRUE(font.ok()) << font.error().toString();
    int shortWidth = (*font)->measure("Ad", 40);
    EXPECT_GT(shortWidth, 40);
    EXPECT_GT((*font)->measure("Ad Ad", 40), 2 * shortWidth);
    EXPECT_NEAR((*font)->measure("Ad", 80), 2 * shortWidth, 2);

    Bitmap picture(60, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            picture.row(y)[4 * x + 3] = 255;
    // Half the text falls outside on purpose: drawing clips instead of writing past rows.
    (*font)->draw(picture, "Ad Ad Ad", 40, -20, 25, Rgb::hex(0xffffff));
    int lit = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            lit += picture.row(y)[4 * x] > 128;
    EXPECT_GT(lit, 100);
}

TEST(TextRendererTest, AMissingFontIsAnError) {
    auto font = TextRenderer::open("/nonexistent/font.ttf");
    ASSERT_FALSE(font.ok());
    EXPECT_NE(font.error().description.find("/nonexistent/font.ttf"), std::string::npos);
}

// The creatives differ from app to app and carry lettering over their background.
TEST(HouseAdRendererTest, DrawsEachAppsCreativesOpaqueAtTheirSizes) {
    auto renderer = HouseAdRenderer::make();
    ASSERT_TRUE(renderer.ok()) << renderer.error().toString();
    Bitmap first = renderer->banner(0), second = renderer->banner(1);
    EXPECT_EQ(first.width(), HouseAdCatalog::kBannerPixelWidth);
    EXPECT_EQ(first.height(), HouseAdCatalog::kBannerPixelHeight);
    EXPECT_TRUE(first.isOpaque());
    EXPECT_FALSE(first == second);
    // The name's letters: white pixels in the band where it is written.
    int white = 0;
    for (int y = 30; y < 70; ++y)
        for (int x = 162; x < 500; ++x)
            white += first.row(y)[4 * x] > 240 && first.row(y)[4 * x + 2] > 240;
    EXPECT_GT(white, 1000);

    Bitmap full = renderer->interstitial(2);
    EXPECT_EQ(full.width(), HouseAdCatalog::kInterstitialPixelWidth);
    EXPECT_EQ(full.height(), HouseAdCatalog::kInterstitialPixelHeight);
    EXPECT_TRUE(full.isOpaque());
}

} // namespace
} // namespace duet::resgen
