/*
 * Looks up pictures by name: asking twice gives the same one, while an unknown name, or a path
 * that climbs out and back in, gives none.
 */
#include "platform/base/Bundle.h"
#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

TEST(ImageNamed, SameNameGivesTheSameSharedPicture) {
    auto a = Image::named("ModelThumbnail");
    ASSERT_TRUE(a) << "generated resource missing from " << Bundle::main().resourceDirectory();
    EXPECT_EQ(a, Image::named("ModelThumbnail"));
    EXPECT_TRUE(Image::named("ic_add"));
    EXPECT_FALSE(Image::named("no_such_picture"));
    EXPECT_FALSE(Image::named("../resources/ic_add"));
}

} // namespace
} // namespace duet
