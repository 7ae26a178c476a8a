/*
 * Checks how the shared Bundle::main() turns a name and an extension into a path inside its
 * resource directory. The fixture points it at a temporary folder and puts the former directory
 * back afterwards, which the last test relies on, as it looks at the program's real resources. The
 * parameterised cases reuse the fixture and expect no path at all.
 */
#include "TempDir.h"
#include "platform/base/Bundle.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace duet {
namespace {

class BundleTest : public testing::Test {
protected:
    void SetUp() override {
        // Read before the directory is replaced; otherwise TearDown would restore the temporary
        // folder and later tests would look there.
        previous_ = Bundle::main().resourceDirectory();
        std::filesystem::create_directory(resources);
        for (auto name : {"Photo.plist", "README", "Info.json"})
            std::ofstream(resources / name) << "x";
        // Sits one level above resources, so "../secret" with "txt" names a file that exists. A
        // nullopt for it therefore shows a refusal and not a mere miss.
        std::ofstream(dir / "secret.txt") << "outside the bundle";
        Bundle::main().setResourceDirectory(resources);
    }
    void TearDown() override { Bundle::main().setResourceDirectory(previous_); }

    test::TempDir dir;
    // Must stay below dir: members are initialised in declaration order, and this path is built
    // from dir.
    std::filesystem::path resources = dir / "resources";

private:
    std::filesystem::path previous_;
};

TEST_F(BundleTest, FindsResourcesByNameAndExtension) {
    EXPECT_EQ(Bundle::main().pathForResource("Photo", "plist"), resources / "Photo.plist");
    EXPECT_EQ(Bundle::main().pathForResource("README", ""), resources / "README");
    EXPECT_EQ(Bundle::main().pathForResource("Photo", "json"), std::nullopt);
    EXPECT_EQ(Bundle::main().pathForResource("Missing", "png"), std::nullopt);
}

struct RefusedName {
    const char* name;
    const char* extension;
};

class BundleRefusalTest : public BundleTest, public testing::WithParamInterface<RefusedName> {};

TEST_P(BundleRefusalTest, NamesThatCouldLeaveTheFolderAreRefused) {
    EXPECT_EQ(Bundle::main().pathForResource(GetParam().name, GetParam().extension), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Names, BundleRefusalTest,
    testing::Values(RefusedName{"../secret", "txt"}, RefusedName{"../secret.txt", ""},
                    RefusedName{"..", ""}, RefusedName{".", ""}, RefusedName{"", ""},
                    RefusedName{"resources/Photo", "plist"}, RefusedName{"/etc/passwd", ""},
                    RefusedName{"Photo", "/plist"}, RefusedName{"Photo", "./../secret.txt"}));

TEST(BundleMainTest, FindsTheShippedResources) {
    // Under CTest DUET_RESOURCES names the build's resources; run by hand, the test program
    // finds them beside its bin folder.
    if (const char* dir = std::getenv("DUET_RESOURCES"); dir && *dir) {
        EXPECT_EQ(Bundle::main().resourceDirectory(), std::filesystem::path(dir));
    }
    EXPECT_TRUE(Bundle::main().pathForResource("Info", "json").has_value());
}

} // namespace
} // namespace duet
