#include "TempDir.h"
#include "UiFixture.h"
#include "platform/base/Bundle.h"
#include "platform/base/UserDefaults.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Label.h"

namespace duet::test {
namespace {

// The sample library the resource generator makes (eight photos, three clips), seen
// through a library of a temporary home.
class ImagePickerTest : public UiTest {
protected:
    ImagePickerTest() : defaults(home.path() / "defaults.json") {
        root = std::make_shared<ViewController>();
        window_->setRootViewController(root);
        window_->show();
    }
    std::unique_ptr<PhotoLibrary> openLibrary() {
        PhotoLibraryConfiguration configuration;
        configuration.ownFolder = home.path() / "Library";
        configuration.extraFolders = {Bundle::main().resourceDirectory() / "SampleLibrary"};
        // The library reads the fixture's own defaults, so a test can decide the access answer by
        // setting it before the library is opened.
        configuration.defaults = &defaults;
        return std::move(PhotoLibrary::open(configuration).value());
    }
    std::shared_ptr<ImagePickerController> open(PhotoLibrary& library, bool movies) {
        auto picker = std::make_shared<ImagePickerController>(&library);
        // The kinds of media are chosen before the picker is presented; left alone, it lists
        // photos.
        if (movies) picker->mediaTypes = {ImagePickerController::movieType};
        picker->didFinishPicking = [this](ImagePickerController&, const PickedMedia& m) {
            picked.push_back(m);
        };
        root->present(picker, false);
        library.drain(); // the access question is answered on the library's queue
        settle();
        return picker;
    }

    // Must stay above defaults, whose file path is built from it: members are constructed in the
    // order they are declared.
    TempHome home;
    UserDefaults defaults;
    std::shared_ptr<ViewController> root;
    std::vector<PickedMedia> picked;
};

TEST_F(ImagePickerTest, AsksForAccessListsThePhotosNewestFirstAndHandsOverTheWholePicture) {
    auto library = openLibrary();
    auto picker = open(*library, false);
    ASSERT_EQ(picker->assets().size(), 8u);
    EXPECT_GE(picker->assets().front().creationDate, picker->assets().back().creationDate);
    auto* grid = picker->view()->findChild<CollectionView*>("collectionView");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->numberOfItems(0), 8);
    EXPECT_FALSE(picker->view()->findChild<Label*>("emptyLabel")->isVisible());
    ASSERT_NE(grid->cellForItem({0, 0}), nullptr);
    EXPECT_EQ(grid->cellForItem({0, 0})->accessibleName(), "Photo, 14 Jun 2024")
        << "each item says what it is and when it was taken";

    picker->pick(0);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].mediaType, "public.image");
    ASSERT_NE(picked[0].originalImage, nullptr);
    EXPECT_EQ(picked[0].originalImage->uprightBitmap()->width(), picker->assets()[0].pixelWidth);
    EXPECT_FALSE(picked[0].mediaURL);
    EXPECT_EQ(root->presentedViewController(), picker.get()) << "the presenter closes the picker";
}

TEST_F(ImagePickerTest, AMovieComesWithItsFileFromTheLibrarysQueue) {
    auto library = openLibrary();
    auto picker = open(*library, true);
    ASSERT_EQ(picker->assets().size(), 3u);
    EXPECT_EQ(picker->view()->findChild<Label*>("titleLabel")->text(), "Videos");
    auto* grid = picker->view()->findChild<CollectionView*>("collectionView");
    ASSERT_NE(grid->cellForItem({0, 0}), nullptr);
    EXPECT_TRUE(grid->cellForItem({0, 0})->accessibleName().startsWith("Video, 0:"))
        << grid->cellForItem({0, 0})->accessibleName().toStdString();
    picker->pick(1);
    EXPECT_TRUE(picked.empty());
    library->drain();
    settle();
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].mediaType, "public.movie");
    ASSERT_TRUE(picked[0].mediaURL);
    EXPECT_EQ(*picked[0].mediaURL, picker->assets()[1].filePath);
}

TEST_F(ImagePickerTest, WithoutAccessTheGridIsEmptyAndSaysWhyAndCancelCloses) {
    // Set before the library opens, so the stored refusal is already there when the picker asks
    // for access.
    defaults.set("PhotoLibraryAccess", "denied");
    auto library = openLibrary();
    auto picker = open(*library, false);
    EXPECT_TRUE(picker->assets().empty());
    auto* empty = picker->view()->findChild<Label*>("emptyLabel");
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), "Duet has no access to your photos and videos.");
    picker->escapePressed();
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

} // namespace
} // namespace duet::test
