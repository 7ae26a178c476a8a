/*
 * Runs the TIFF export against a real photo library kept in a temporary home. Each test opens a
 * library with access granted or denied, exports through a TiffFunction and drains the library's
 * queue, because the record arrives by callback. The file goes to the temporary folder and the
 * picture to the library, so the tests look in both places. They cover repeated exports, the
 * file's pixel format, refused access and an empty picture.
 */
#include "ExportFixtures.h"
#include "PdfInspection.h"
#include "TempDir.h"
#include "export/TIFFDownload.h"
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
        // The answer to the access request comes from this setting, so it is stored before the
        // library is opened and asked.
        EXPECT_TRUE(defaults->set("PhotoLibraryAccess", std::string(access)).ok());
        PhotoLibraryConfiguration configuration;
        configuration.ownFolder = home.path() / "Photo Library";
        configuration.defaults = defaults.get();
        auto library = PhotoLibrary::open(configuration);
        EXPECT_TRUE(library.ok());
        // ASSERT can't be used in a function that returns a value, so a failed open gives null and
        // the tests assert on that.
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
    EXPECT_FALSE(download(*library, test::halvesPicture(10, 10)));
    // The refusal concerns only the library: the file written to the temporary folder stays there,
    // though no record points to it.
    size_t tiffs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Files::temp()))
        tiffs += entry.path().extension() == ".tiff";
    EXPECT_EQ(tiffs, 1u);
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
