#include "TempDir.h"
#include "platform/base/Files.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

TEST(ReadFile, ReadsBytesAndRefusesWhatIsNoFile) {
    test::TempDir dir;
    ASSERT_TRUE(writeFileAtomically(dir / "a.bin", std::string("abc")).ok());
    auto bytes = readFile(dir / "a.bin");
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(bytes->size(), 3u);
    for (auto path : {dir.path(), dir / "missing.bin"}) {
        auto refused = readFile(path);
        ASSERT_FALSE(refused.ok()) << path;
        EXPECT_EQ(refused.error().domain, "File");
    }
}

} // namespace
} // namespace duet
