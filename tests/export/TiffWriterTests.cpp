#include "ExportFixtures.h"
#include "PdfInspection.h"
#include "SmallDisk.h"
#include "TempDir.h"
#include "export/TIFFDownload.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/base/Files.h"
#include "platform/base/UserDefaults.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/photos/PhotoLibrary.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

// A library of its own in a temporary home, its access answered by the setting.
class TiffWriterTest : public ::testing::Test {
protected:
    // The settings file lives inside the temporary home. Members are destroyed in reverse order,
    // so the settings go before the home they are stored in.
    void SetUp() override {
        defaults = std::make_unique<UserDefaults>(home.path() / "defaults.json");
    }

    std::unique_ptr<PhotoLibrary> openLibrary(const char* access) {
        EXPECT_TRUE(defaults->set("PhotoLibraryAccess", std::string(access)).ok());
        PhotoLibraryConfiguration configuration;
        configuration.ownFolder = ownFolder();
        // Beside the folder, so that a disk laid over the folder meets only the saved files.
        configuration.databaseFile = home.path() / "Library.sqlite";
        configuration.defaults = defaults.get();
        auto library = PhotoLibrary::open(configuration);
        EXPECT_TRUE(library.ok());
        if (!library.ok()) return nullptr;
        (*library)->requestAuthorization([](AuthorizationStatus) {});
        (*library)->drain();
        return std::move(*library);
    }

    // The record the download hands on once the library's queue has finished.
    std::optional<SaveModelDetails> download(PhotoLibrary& library, const ImagePtr& picture) {
        // The callback writes to these locals by reference. They and the writer must stay alive
        // until drain() has returned, so the queue is emptied before leaving.
        TiffFunction writer(library);
        std::optional<SaveModelDetails> record;
        // Tells a callback that brought no record from one that never came. Refused and empty
        // exports must still call back.
        bool called = false;
        tiffDownload(
            picture,
            [&](std::optional<SaveModelDetails> details) {
                record = details;
                called = true;
            },
            writer);
        library.drain();
        EXPECT_TRUE(called);
        return record;
    }

    std::filesystem::path ownFolder() const { return home.path() / "Photo Library"; }

    test::TempHome home;
    std::unique_ptr<UserDefaults> defaults;
};

TEST_F(TiffWriterTest, TwoExportsGiveTwoFilesAndTwoPhotos) {
    auto library = openLibrary("authorized");
    ASSERT_TRUE(library);
    auto picture = test::halvesPicture(30, 20, 2.0, true);
    auto first = download(*library, picture);
    auto second = download(*library, picture);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->saveType, SavingtypeMethod::TIFF);
    EXPECT_EQ(first->shareimage, picture);
    // Each export needs a file name of its own, unlike the other formats, where the second export
    // replaces the first.
    EXPECT_NE(*first->sharedURL, *second->sharedURL);
    for (const auto& record : {*first, *second}) {
        EXPECT_EQ(record.sharedURL->parent_path(), Files::temp());
        EXPECT_EQ(record.sharedURL->extension(), ".tiff");
        EXPECT_TRUE(std::filesystem::exists(*record.sharedURL));
    }
    EXPECT_EQ(library->fetchAssets(LibraryMediaType::Image).count(), 2u);
}

TEST_F(TiffWriterTest, FileIsEightBitRgbaWithItsTransparency) {
    auto library = openLibrary("authorized");
    ASSERT_TRUE(library);
    auto record = download(*library, test::halvesPicture(40, 40, 1.0, true));
    ASSERT_TRUE(record);
    auto info = test::runTool("tiffinfo " + test::quoted(*record->sharedURL));
    // Four samples of 8 bits per pixel are red, green, blue and alpha, so transparency has a place
    // in the file.
    EXPECT_NE(info.output.find("Bits/Sample: 8"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Samples/Pixel: 4"), std::string::npos) << info.output;
    auto decoded = decodeImageFile(*record->sharedURL);
    ASSERT_TRUE(decoded);
    // (1, 1) is in the clear 10 x 10 corner and (30, 30) in the opaque blue half.
    EXPECT_EQ(test::pixelAt(decoded->bitmap, 1, 1)[3], 0);
    EXPECT_EQ(test::pixelAt(decoded->bitmap, 30, 30)[3], 255);
}

TEST_F(TiffWriterTest, RefusedLibraryHandsNothingOnAndKeepsTheFile) {
    auto library = openLibrary("denied");
    ASSERT_TRUE(library);
    ConsoleCapture console;
    EXPECT_FALSE(download(*library, test::halvesPicture(10, 10)));
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_EQ(console.lines()[0].rfind("Error saving image as TIFF: ", 0), 0u);
    size_t tiffs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Files::temp()))
        tiffs += entry.path().extension() == ".tiff";
    EXPECT_EQ(tiffs, 1u);
}

TEST_F(TiffWriterTest, AFullOrReadOnlyPicturesFolderSaysWhyInOneLine) {
    for (const test::DiskFault& c : test::kDiskFaults) {
        SCOPED_TRACE(c.name);
        auto library = openLibrary("authorized");
        ASSERT_TRUE(library);
        test::SmallDisk disk(ownFolder());
        if (!disk.mounted()) GTEST_SKIP() << disk.whyNotMounted();
        disk.apply(c);
        ConsoleCapture console;
        // Big enough that no corner of the last page of the full disk takes it.
        EXPECT_FALSE(download(*library, test::halvesPicture(300, 200)));
        ASSERT_EQ(console.lines().size(), 1u);
        const std::string line = console.lines()[0];
        EXPECT_EQ(line.rfind("Error saving image as TIFF: Cannot add ", 0), 0u) << line;
        EXPECT_NE(line.find(c.cause), std::string::npos) << line;
        EXPECT_EQ(line.find("Success"), std::string::npos) << line;
    }
}

TEST_F(TiffWriterTest, EmptyPictureWritesNothing) {
    auto library = openLibrary("authorized");
    ASSERT_TRUE(library);
    EXPECT_FALSE(download(*library, Image::make(Bitmap())));
    // is_empty throws if the folder doesn't exist, so this also needs the temporary folder to be
    // present.
    EXPECT_TRUE(std::filesystem::is_empty(Files::temp()));
}

} // namespace
} // namespace duet
