// Libraries opened on first use: one that the system lacks fails the operation that needs it,
// with its name, instead of ending the program.
#include "platform/base/EntryPoint.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {
DUET_SHARED_LIBRARY(absent, "libduet-absent-for-tests.so.1")
DUET_SHARED_LIBRARY(maths, "libm.so.6")
} // namespace

namespace duet {
namespace {

TEST(SharedLibraryTest, AMissingLibraryIsAnErrorAndAnExceptionNamingIt) {
    Status opened = absent().open();
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.error().description.find("cannot load libduet-absent-for-tests.so.1"),
              std::string::npos)
        << opened.error().description;
    try {
        absent().symbol("anything");
        ADD_FAILURE() << "no exception";
    } catch (const MissingLibrary& missing) {
        EXPECT_NE(std::string(missing.what()).find("libduet-absent-for-tests.so.1"),
                  std::string::npos);
    }
    EXPECT_EQ(absent().find("anything"), nullptr);
}

TEST(SharedLibraryTest, APresentLibraryOpensAndAMissingFunctionInItThrows) {
    EXPECT_TRUE(maths().open());
    EXPECT_NE(maths().symbol("cos"), nullptr);
    EXPECT_THROW(maths().symbol("duet_no_such_function"), MissingLibrary);
}

TEST(SharedLibraryTest, EveryDeclaredLibraryIsListed) {
    std::vector<std::string> names;
    for (auto library : SharedLibrary::listed())
        names.push_back(library().soname());
    for (const char* name : {"libduet-absent-for-tests.so.1", "libm.so.6"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

} // namespace
} // namespace duet
