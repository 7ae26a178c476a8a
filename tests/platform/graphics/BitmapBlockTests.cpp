// Whole-picture bitmaps live in large mapped blocks, small ones on the heap; both must
// behave the same.
#include "platform/graphics/Bitmap.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace duet {
namespace {

TEST(BitmapBlockTest, SmallAndLargeBlocksAreZeroedAlignedCopyableAndFreed) {
    // 64 x 64 is 16 KiB; 1100 x 1000 is over 4 MiB; 4032 x 3024 is a phone photo.
    struct Size {
        int w, h;
    } sizes[] = {{64, 64}, {1100, 1000}, {4032, 3024}};
    for (const auto& s : sizes) {
        for (int round = 0; round < 3; ++round) { // freeing and allocating again must work
            Bitmap b(s.w, s.h);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(b.data()) % 64, 0u) << s.w;
            bool zero = true;
            for (size_t i = 0; i < b.byteCount(); i += 4093)
                zero = zero && b.data()[i] == 0;
            EXPECT_TRUE(zero && b.data()[b.byteCount() - 1] == 0) << s.w;
            b.row(s.h - 1)[4 * (s.w - 1) + 3] = 200;
            b.row(0)[0] = 7;
            Bitmap copy = b;
            EXPECT_EQ(copy, b);
            Bitmap moved = std::move(copy);
            EXPECT_EQ(moved.row(s.h - 1)[4 * (s.w - 1) + 3], 200);
        }
    }
}

} // namespace
} // namespace duet
