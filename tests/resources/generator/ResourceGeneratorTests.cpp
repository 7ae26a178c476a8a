/*
 * Checks the resource generator from two sides. The first tests call it directly, for its list of
 * stock scenes and its error on an unusable output path. The others do not generate anything: they
 * look up files through the app's bundle, decode them and compare them with fixed sizes or with
 * the generator's own lists. They therefore need the build to have filled the resource folder
 * beforehand.
 */
#include "TempDir.h"
#include "platform/base/Bundle.h"
#include "platform/base/PropertyList.h"
#include "platform/graphics/ImageCodec.h"
#include "resources/generator/ResourceGenerator.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>

namespace duet::resgen {
namespace {

TEST(ResourceGeneratorTest, OffersEnoughStockPhotosOfBothShapes) {
    auto scenes = ResourceGenerator::stockScenes();
    ASSERT_GE(scenes.size(), 6u);
    ASSERT_LE(scenes.size(), 8u);
    int portrait = 0, landscape = 0;
    std::set<std::string> names;
    for (const auto& scene : scenes) {
        EXPECT_EQ(scene->name().rfind("stock_", 0), 0u) << scene->name();
        // insert reports false for a name already in the set, so this catches duplicates.
        EXPECT_TRUE(names.insert(scene->name()).second) << scene->name();
        bool tall = scene->width() == 1200 && scene->height() == 1600;
        bool wide = scene->width() == 1600 && scene->height() == 1200;
        EXPECT_TRUE(tall || wide) << scene->name();
        portrait += tall, landscape += wide;
    }
    // The minimums add up to 5 while at least 6 scenes are required, so the rest may have either
    // shape.
    EXPECT_GE(portrait, 2);
    EXPECT_GE(landscape, 3);
}

TEST(ResourceGeneratorTest, RefusesAnOutputPathThatIsAFile) {
    test::TempDir dir;
    // The stream is a temporary, closed at the end of the statement, so the file is on disk before
    // the generator runs.
    std::ofstream(dir / "taken") << "x";
    Status status = ResourceGenerator(dir / "taken").generate(1);
    // Has to stop the test here, as the next lines read the error of a failed status.
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().domain, "ResourceGenerator");
    EXPECT_EQ(status.error().code, kResourceGeneratorNoFolder);
}

// The build runs the generator; these check what it left in the resource folder, found the
// way the app finds it.
struct Shipped {
    std::string name, extension;
    int width, height;
    // Compared for equality, so an icon that lost its transparent ground fails just as a
    // see-through thumbnail would.
    bool opaque;
};

class ShippedResourceTest : public testing::TestWithParam<Shipped> {};

TEST_P(ShippedResourceTest, DecodesAtItsSize) {
    const Shipped& s = GetParam();
    auto path = Bundle::main().pathForResource(s.name, s.extension);
    ASSERT_TRUE(path.has_value()) << s.name;
    auto decoded = decodeImageFile(*path);
    ASSERT_TRUE(decoded.ok()) << decoded.error().toString();
    EXPECT_EQ(decoded->bitmap.width(), s.width);
    EXPECT_EQ(decoded->bitmap.height(), s.height);
    EXPECT_EQ(decoded->bitmap.isOpaque(), s.opaque);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ShippedResourceTest,
                         testing::Values(Shipped{"ModelThumbnail", "jpg", 300, 300, true},
                                         Shipped{"ic_add", "png", 96, 96, false},
                                         Shipped{"ic_photobackground", "png", 96, 96, false},
                                         Shipped{"ic_photoforeground", "png", 96, 96, false}),
                         [](const auto& info) { return info.param.name; });

TEST(ShippedResourceTest, PhotoListNamesEveryStockPhotoThatShips) {
    auto list = Bundle::main().pathForResource("Photo", "plist");
    ASSERT_TRUE(list.has_value());
    auto parsed = readPropertyList(*list);
    ASSERT_TRUE(parsed.ok()) << parsed.error().toString();
    auto scenes = ResourceGenerator::stockScenes();
    // Stops the test on a mismatch, which keeps the index below within the parsed list.
    ASSERT_EQ(parsed->size(), scenes.size());
    for (size_t i = 0; i < scenes.size(); ++i) {
        // at throws when an entry has no Photo key, and the test then fails. Entries are matched
        // by position, so the list must keep the order of the scenes.
        std::string name = (*parsed)[i].at("Photo");
        EXPECT_EQ(name, scenes[i]->name());
        auto path = Bundle::main().pathForResource(name, "jpg");
        ASSERT_TRUE(path.has_value()) << name;
        auto decoded = decodeImageFile(*path);
        ASSERT_TRUE(decoded.ok()) << name;
        // The scene's own size is the reference, so a photo saved at another scale, or left over
        // from an earlier size, is caught.
        EXPECT_EQ(decoded->bitmap.width(), scenes[i]->width()) << name;
        EXPECT_EQ(decoded->bitmap.height(), scenes[i]->height()) << name;
    }
}

TEST(ShippedResourceTest, EveryGeneratedFileShips) {
    // Checks only that each name is a regular file in the resource folder; the contents are not
    // opened here.
    for (const std::string& file : ResourceGenerator::fileNames())
        EXPECT_TRUE(std::filesystem::is_regular_file(Bundle::main().resourceDirectory() / file))
            << file;
}

} // namespace
} // namespace duet::resgen
