// The filter framework: names, keyed parameters and defaults, lazy outputs and extents.
#include "FilterFixtures.h"
#include "platform/imaging/FilterKeys.h"
#include "platform/imaging/FilterRegistry.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

using test::filtered;
using test::gradientPicture;

TEST(ImageFilterTest, KnowsEveryFilterTheEditorAndTheLooksName) {
    for (const char* name : {"CISepiaTone",          "CIMinimumComponent",
                             "CIPhotoEffectChrome",  "CIPhotoEffectFade",
                             "CIPhotoEffectInstant", "CIPhotoEffectMono",
                             "CIPhotoEffectNoir",    "CIPhotoEffectProcess",
                             "CIPhotoEffectTonal",   "CIPhotoEffectTransfer",
                             "CIMedianFilter",       "CILinearToSRGBToneCurve",
                             "CIGaussianBlur",       "CICMYKHalftone",
                             "CICrystallize",        "CIColorControls",
                             "CIExposureAdjust",     "CITemperatureAndTint",
                             "CIUnsharpMask",        "CIHueAdjust",
                             "CIVignette",           "CIColorCubeWithColorSpace"}) {
        auto filter = ImageFilter::named(name);
        // A null filter has to end the test here, because the next checks call through the
        // pointer.
        ASSERT_TRUE(filter) << name;
        EXPECT_EQ(filter->name(), name);
        // Every filter renders a picture at its defaults.
        Bitmap out = filtered(name, gradientPicture());
        EXPECT_FALSE(out.isEmpty()) << name;
    }
}

// A failed lookup answers with a null pointer, and the empty string counts as one, so callers have
// to test the result before they use it.
TEST(ImageFilterTest, UnknownNameYieldsNothing) {
    EXPECT_EQ(ImageFilter::named("CINoSuchFilter"), nullptr);
    EXPECT_EQ(ImageFilter::named(""), nullptr);
    EXPECT_EQ(ImageFilter::named("ORIGINAL"), nullptr);
}

TEST(ImageFilterTest, StartsWithItsDefaultsAndRestoresThem) {
    auto blur = ImageFilter::named("CIGaussianBlur");
    // std::get checks the kind as well as the number: it throws when the stored default is not a
    // double.
    EXPECT_EQ(std::get<double>(*blur->value(kCIInputRadiusKey)), 10.0);
    auto halftone = ImageFilter::named("CICMYKHalftone");
    EXPECT_EQ(std::get<double>(*halftone->value(kCIInputWidthKey)), 6.0);
    EXPECT_EQ(std::get<FilterVector>(*halftone->value(kCIInputCenterKey)),
              (FilterVector{150, 150}));

    auto image = gradientPicture();
    ASSERT_TRUE(blur->setValue(kCIInputImageKey, image).ok());
    ASSERT_TRUE(blur->setValue(kCIInputRadiusKey, 3.0).ok());
    // The reset takes the radius from 3 back to 10 but must not drop the picture, so a caller can
    // reset a filter without handing it its input again.
    blur->setDefaults();
    EXPECT_EQ(std::get<double>(*blur->value(kCIInputRadiusKey)), 10.0);
    EXPECT_EQ(std::get<ImagePtr>(*blur->value(kCIInputImageKey)), image) << "the input stays";
}

TEST(ImageFilterTest, RefusesUnknownKeysAndValuesOfTheWrongKind) {
    auto filter = ImageFilter::named("CITemperatureAndTint");
    // In order: a key the filter does not have, a number where it holds a vector, a vector of one
    // component where it holds two, and a number where it wants an image.
    struct Case {
        const char* key;
        FilterValue value;
    } cases[] = {
        {"inputBogus", 1.0},
        {"inputNeutral", 6500.0},
        {"inputNeutral", FilterVector{6500}},
        {kCIInputImageKey, 1.0},
    };
    for (const auto& c : cases) {
        Status s = filter->setValue(c.key, c.value);
        ASSERT_FALSE(s.ok()) << c.key;
        EXPECT_EQ(s.error().domain, "ImageFilter");
    }
    // NAN is a double, so its kind fits the key; it has to be refused for its value.
    EXPECT_FALSE(ImageFilter::named("CIHueAdjust")->setValue(kCIInputAngleKey, NAN).ok());
    // The refused values above went to this one filter, and its default must have survived them: a
    // failed setValue leaves the old value in place.
    EXPECT_EQ(std::get<FilterVector>(*filter->value("inputNeutral")), (FilterVector{6500, 0}));
}

TEST(ImageFilterTest, NoInputOrAnEmptyInputGivesNoOutput) {
    auto filter = ImageFilter::named("CISepiaTone");
    EXPECT_EQ(filter->outputImage(), nullptr);
    // Setting a null image succeeds, yet the filter still has nothing to give an output for.
    ASSERT_TRUE(filter->setValue(kCIInputImageKey, ImagePtr{}).ok());
    EXPECT_EQ(filter->outputImage(), nullptr);
}

// A source that counts its renders, to show that wrapping an output renders nothing.
class CountingSource : public ImageSource {
public:
    explicit CountingSource(std::shared_ptr<const ImageSource> inner) : inner_(std::move(inner)) {}
    // Passed on without counting, so that asking a wrapped output for its size leaves renders at
    // zero.
    Rect extent() const override { return inner_->extent(); }
    std::optional<Bitmap> render(const Rect& region) const override {
        ++renders;
        return inner_->render(region);
    }
    mutable int renders = 0;

private:
    std::shared_ptr<const ImageSource> inner_;
};

TEST(ImageFilterTest, OutputIsLazyAndKeepsTheParametersItWasMadeWith) {
    auto filter = ImageFilter::named("CISepiaTone");
    auto input = gradientPicture();
    ASSERT_TRUE(filter->setValue(kCIInputImageKey, input).ok());
    ASSERT_TRUE(filter->setValue(kCIInputIntensityKey, 0.0).ok());
    auto counting = std::make_shared<CountingSource>(filter->outputImage());
    // The output was taken at intensity 0 and the filter is changed only afterwards. An output
    // that read the filter's current parameters would come out toned, while one that kept its own
    // gives back the input to within a rounding step.
    ASSERT_TRUE(filter->setValue(kCIInputIntensityKey, 1.0).ok());

    ImagePtr wrapped = Image::lazy(counting);
    EXPECT_EQ(counting->renders, 0);
    EXPECT_EQ(wrapped->size(), input->size());
    auto pixels = wrapped->bitmap();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(counting->renders, 1);
    EXPECT_LE(test::maxDifference(*pixels, *input->bitmap()), 1) << "made at intensity 0";
}

TEST(ImageFilterTest, RendersAnyRegionWithTransparencyOutsideTheExtent) {
    auto filter = ImageFilter::named("CIColorControls");
    auto input = gradientPicture();
    ASSERT_TRUE(filter->setValue(kCIInputImageKey, input).ok());
    auto output = filter->outputImage();
    // The region starts at (-2, 5), so its pixel (0, 0) lies two columns left of the picture and
    // must be clear, while its pixel (2, 1) is the picture's (0, 6), which the default settings
    // leave unchanged.
    auto region = renderOutput(*output, Rect(-2, 5, 8, 4));
    ASSERT_TRUE(region);
    ASSERT_EQ(region->width(), 8);
    EXPECT_EQ(test::pixelAt(*region, 0, 0), (test::Rgba{0, 0, 0, 0}));
    EXPECT_EQ(test::pixelAt(*region, 2, 1), test::pixelAt(*input->bitmap(), 0, 6));
    // A region without bounds or without width cannot have a bitmap, so the result is empty and
    // has to be tested.
    EXPECT_FALSE(renderOutput(*output, Rect(0, 0, INFINITY, INFINITY)));
    EXPECT_FALSE(renderOutput(*output, Rect(0, 0, 0, 5)));
}

} // namespace
} // namespace duet
