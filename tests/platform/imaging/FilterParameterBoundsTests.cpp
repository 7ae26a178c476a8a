// Every number a filter takes reaches tables, loops, allocations or divisions in its kernel,
// so the filters are tried here with hostile values: not finite, huge, and past their ends.
#include "FilterFixtures.h"
#include "platform/imaging/ColorCube.h"
#include "platform/imaging/FilterKeys.h"
#include "platform/imaging/FilterRegistry.h"

#include <cmath>
#include <limits>

namespace duet::test {

namespace {

// Walks the filter registry and feeds each numeric parameter values that are not finite, far too
// large, zero or fractional. Values that are not finite must be refused and leave the default in
// place, while finite ones must be accepted and held within the parameter's range. The output,
// where there is one, must render to valid premultiplied pixels. Further tests check that values
// past an end look exactly like that end, that large hue angles keep their meaning, and that a
// cube holding NaN or infinity gives no output.
constexpr double inf = std::numeric_limits<double>::infinity();

// The value with every number replaced by x: a number, or a vector of the same length.
FilterValue numbersOf(const FilterValue& like, double x) {
    if (std::holds_alternative<double>(like)) return x;
    // The parentheses matter: they ask for size copies of x, where braces would make a list of two
    // numbers. std::get throws for other kinds of value, so callers check isNumeric first.
    return FilterVector(std::get<FilterVector>(like).size(), x);
}

bool isNumeric(const FilterValue& v) {
    return std::holds_alternative<double>(v) || std::holds_alternative<FilterVector>(v);
}

std::vector<double> numbersIn(const FilterValue& v) {
    // get_if gives null when the value is not a single number, which leaves the vector case for
    // the next line.
    if (auto n = std::get_if<double>(&v)) return {*n};
    return std::get<FilterVector>(v);
}

// Premultiplied pixels keep each colour at or below its alpha.
void expectPremultiplied(const Bitmap& b, const std::string& what) {
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            Rgba p = pixelAt(b, x, y);
            // A pixel with alpha 0 must therefore be all zero. A failed ASSERT leaves only this
            // helper, so the caller goes on with its next value.
            for (int c = 0; c < 3; ++c)
                ASSERT_LE(p[size_t(c)], p[3]) << what << " at " << x << "," << y;
        }
}

// Renders the filter's output, if the parameters allow one, and checks its pixels.
void expectSoundOutput(const ImageFilter& filter, const std::string& what) {
    auto output = filter.outputImage();
    // Having no output is an accepted answer to odd parameters; an output that exists must render.
    if (!output) return;
    auto pixels = renderOutput(*output, output->extent());
    ASSERT_TRUE(pixels) << what;
    expectPremultiplied(*pixels, what);
}

} // namespace

TEST(FilterParameterBoundsTest, EveryNumberHasFiniteBoundsAroundItsDefault) {
    for (const auto& name : FilterRegistry::shared().names())
        for (const auto& p : FilterRegistry::shared().definition(name)->parameters) {
            // Images, cube data and colour spaces have no numeric range to check.
            if (!isNumeric(p.defaultValue)) continue;
            EXPECT_TRUE(std::isfinite(p.range.minimum) && std::isfinite(p.range.maximum))
                << name << " " << p.key;
            // One range serves all components of a vector, so each component of the default is
            // tested against it.
            for (double x : numbersIn(p.defaultValue))
                EXPECT_TRUE(x >= p.range.minimum && x <= p.range.maximum) << name << " " << p.key;
        }
}

TEST(FilterParameterBoundsTest, EveryFilterRefusesWhatIsNotFiniteAndHoldsHugeValuesInRange) {
    const ImagePtr picture = gradientPicture(24, 16);
    for (const auto& name : FilterRegistry::shared().names()) {
        for (const auto& p : FilterRegistry::shared().definition(name)->parameters) {
            if (!isNumeric(p.defaultValue)) continue;
            for (double bad : {std::nan(""), inf, -inf}) {
                // A new filter for each value means that the default found afterwards cannot be
                // left over from an earlier setting.
                auto filter = ImageFilter::named(name);
                Status s = filter->setValue(p.key, numbersOf(p.defaultValue, bad));
                ASSERT_FALSE(s.ok()) << name << " " << p.key << "=" << bad;
                EXPECT_EQ(s.error().domain, "ImageFilter");
                EXPECT_EQ(*filter->value(p.key), p.defaultValue) << "the default stays";
            }
            // Besides the huge values, 0 tries divisions and empty sizes, and 0.5 tries parameters
            // that are normally whole numbers.
            for (double huge : {128.0, -128.0, 1e9, -1e9, 1e300, -1e300, 0.0, 0.5}) {
                std::string what = name + " " + p.key + "=" + std::to_string(huge);
                auto filter = ImageFilter::named(name);
                // Finite values are clamped, not refused: an exposure of 1e9 is accepted and then
                // has to read back within the range.
                ASSERT_TRUE(filter->setValue(p.key, numbersOf(p.defaultValue, huge)).ok()) << what;
                for (double x : numbersIn(*filter->value(p.key)))
                    EXPECT_TRUE(x >= p.range.minimum && x <= p.range.maximum) << what;
                ASSERT_TRUE(filter->setValue(kCIInputImageKey, picture).ok());
                expectSoundOutput(*filter, what);
            }
        }
    }
}

TEST(FilterParameterBoundsTest, ValuesPastTheEndsLookLikeTheEnds) {
    const ImagePtr picture = gradientPicture();
    struct Case {
        const char* filter;
        const char* key;
        double beyond, end;
    } cases[] = {
        {"CIExposureAdjust", kCIInputEVKey, 128, 16},
        {"CIExposureAdjust", kCIInputEVKey, -1e300, -16},
        {"CIGaussianBlur", kCIInputRadiusKey, 1e9, 500},
        {"CICMYKHalftone", kCIInputSharpnessKey, 7, 1},
        {"CIColorControls", kCIInputContrastKey, 1e12, 256},
    };
    for (const auto& c : cases) {
        Bitmap beyond = filtered(c.filter, picture, {{c.key, c.beyond}});
        Bitmap end = filtered(c.filter, picture, {{c.key, c.end}});
        // The comparison allows no difference, because a clamped value should reach the kernel as
        // the very same number as the end itself.
        EXPECT_EQ(maxDifference(beyond, end), 0) << c.filter << " " << c.key << "=" << c.beyond;
    }
    // The brightest exposure turns every lit colour white; the darkest every colour black.
    Bitmap white = filtered("CIExposureAdjust", picture, {{kCIInputEVKey, 128.0}});
    Bitmap black = filtered("CIExposureAdjust", picture, {{kCIInputEVKey, -128.0}});
    for (int x = 0; x < white.width(); ++x) {
        // White premultiplied by alpha equals alpha, so each lit red must reach it. At x = 0 the
        // gradient's red is 0, which no gain can lift, hence the factor (x > 0). At x = 1 red is
        // already 11 and must saturate.
        EXPECT_EQ(pixelAt(white, x, 5)[0], pixelAt(white, x, 5)[3] * (x > 0)) << x;
        EXPECT_EQ(pixelAt(black, x, 5)[1], 0) << x;
    }
}

TEST(FilterParameterBoundsTest, HueTurnsStayExactForLargeAngles) {
    const ImagePtr picture = gradientPicture();
    constexpr double turn = 2 * 3.14159265358979323846;
    Bitmap once = filtered("CIHueAdjust", picture, {{kCIInputAngleKey, 1.0}});
    // This angle is about 6284.2 radians. Clamping it to a smaller limit would in general land on
    // another hue, so a large angle has to survive as the same position on the circle.
    Bitmap manyTurns = filtered("CIHueAdjust", picture, {{kCIInputAngleKey, 1.0 + 1000 * turn}});
    EXPECT_LE(maxDifference(once, manyTurns), 1);
}

TEST(FilterParameterBoundsTest, ACubeWithoutFiniteColoursGivesNoOutput) {
    // The identity data is copied so that the writes below do not touch the vector identityData
    // returned. Float 5 is the green of the second cell.
    auto data = std::make_shared<std::vector<float>>(*ColorCube::identityData(2));
    (*data)[5] = std::numeric_limits<float>::quiet_NaN();
    auto cube = ImageFilter::named("CIColorCubeWithColorSpace");
    ASSERT_TRUE(cube->setValue(kCIInputImageKey, gradientPicture()).ok());
    ASSERT_TRUE(cube->setValue("inputCubeData", FilterData(data)).ok());
    // NaN compares false with everything, so a check that only looks for values below or above a
    // limit would let it through.
    EXPECT_EQ(cube->outputImage(), nullptr);
    (*data)[5] = std::numeric_limits<float>::infinity();
    EXPECT_EQ(cube->outputImage(), nullptr);
}

} // namespace duet::test
