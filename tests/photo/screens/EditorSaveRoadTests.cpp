// The editor's side of the save road: chooser, sheet, advertisement, share screen.
#include "EditorScreenFixture.h"
#include "export/screens/SavingTypeController.h"
#include "platform/adkit/ConsentInformation.h"
#include "platform/adkit/InterstitialAd.h"
#include "platform/ui/ProgressOverlay.h"
#include "share/screens/RateShareController.h"

#include <QTest>

namespace duet::test {
namespace {

class EditorSaveRoadTest : public EditorScreenTest {
protected:
    // Ads were accepted on the home screen in an earlier run.
    EditorSaveRoadTest() { ConsentInformation::sharedInstance().recordChoice(true); }
    TestSheet* openSheet(SavingtypeMethod format) {
        editor->passSavingMethod(format);
        finishRendering();
        settle();
        return dynamic_cast<TestSheet*>(presented());
    }
    RateShareController* shareScreen() const {
        return dynamic_cast<RateShareController*>(presented());
    }
    SaveModelDetails details(SavingtypeMethod format) const {
        return {makePhoto(30, 40, 7), std::filesystem::path("/tmp/out.png"), format};
    }
};

TEST_F(EditorSaveRoadTest, SaveOpensTheChooserForAPictureWithNoCheckMark) {
    open();
    click("saveButton");
    settle();
    auto* chooser = dynamic_cast<SavingTypeController*>(presented());
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isimage);
    EXPECT_EQ(chooser->selectedIndex, SavingTypeController::noSelection);
    // The editor has several base classes, whose addresses inside the object can differ. The cast
    // picks the one that the delegate points to.
    EXPECT_EQ(chooser->delegate.lock().get(), static_cast<savingMethodPass*>(editor.get()));
    EXPECT_EQ(chooser->modalPresentationStyle, ModalPresentationStyle::OverCurrentContext);
}

TEST_F(EditorSaveRoadTest, CtrlSOpensTheChooserOnlyFromTheEditorItself) {
    open();
    // Qt matches shortcuts against the active window, so the key press could go unnoticed without
    // this.
    QApplication::setActiveWindow(window_.get());
    QTest::keyClick(editor->view(), Qt::Key_S, Qt::ControlModifier);
    settle();
    ASSERT_NE(dynamic_cast<SavingTypeController*>(presented()), nullptr);
    // With the chooser already up, a second attempt to present it would add a line to the console,
    // so an unchanged count shows that the shortcut did nothing.
    const size_t lines = consoleLines().size();
    QTest::keyClick(editor->view(), Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_EQ(consoleLines().size(), lines) << "no refused second presentation";
}

TEST_F(EditorSaveRoadTest, AChosenFormatOpensItsSheetWithTheComposite) {
    open();
    for (SavingtypeMethod format : {SavingtypeMethod::JPG, SavingtypeMethod::TIFF}) {
        TestSheet* sheet = openSheet(format);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->format(), format);
        ASSERT_TRUE(sheet->shareImage);
        const auto composite = editor->renderFullSize();
        ASSERT_TRUE(composite.ok());
        EXPECT_EQ(sheet->shareImage->pixelWidth(), photo0->pixelWidth()) << "the photo's pixels";
        EXPECT_EQ(*sheet->shareImage->bitmap(), *(*composite)->bitmap());
        EXPECT_FALSE(sheet->videoUrl);
        EXPECT_EQ(sheet->delegate.lock().get(), static_cast<NewSavingMethod*>(editor.get()));
        EXPECT_EQ(sheet->savingDelegate.lock().get(),
                  static_cast<DataPassingToShareController*>(editor.get()));
        editor->dismiss(false);
        settle();
    }
    // A sheet asked for another format closes and the editor opens that one.
    TestSheet* png = openSheet(SavingtypeMethod::PNG);
    ASSERT_NE(png, nullptr);
    png->passSavingMethod(SavingtypeMethod::SVG);
    settle();
    finishRendering();
    settle();
    auto* svg = dynamic_cast<TestSheet*>(presented());
    ASSERT_NE(svg, nullptr);
    EXPECT_EQ(svg->format(), SavingtypeMethod::SVG);
}

TEST_F(EditorSaveRoadTest, TheFullSizeRenderRunsBehindTheOverlay) {
    open();
    editor->passSavingMethod(SavingtypeMethod::PNG);
    EXPECT_TRUE(ProgressOverlay::isVisible()) << "while the picture is rendered";
    EXPECT_TRUE(editor->isRenderingForSave());
    finishRendering();
    settle();
    EXPECT_FALSE(ProgressOverlay::isVisible());
    EXPECT_NE(dynamic_cast<TestSheet*>(presented()), nullptr);
    editor->dismiss(false);
    settle();
}

TEST_F(EditorSaveRoadTest, AFinishedSaveShowsTheLoadedAdThenTheShareScreen) {
    open();
    ASSERT_NE(editor->interstitial, nullptr) << "loaded when the editor opened";
    openSheet(SavingtypeMethod::PNG);
    const SaveModelDetails saved = details(SavingtypeMethod::PNG);
    // The call queues its work: the sheet is still up on the next line, and the editor's result
    // fields are checked after settle().
    editor->passDataToShare(saved);
    EXPECT_NE(presented(), nullptr) << "nothing before the main queue runs";
    settle();
    EXPECT_EQ(editor->finalsaveImage, saved.shareimage);
    EXPECT_EQ(editor->finalURL, saved.sharedURL);
    EXPECT_EQ(editor->enumType, SavingtypeMethod::PNG);
    EXPECT_EQ(ads->presentedFrom, editor.get());
    EXPECT_EQ(presented(), nullptr) << "the sheet is closed and the ad is up";
    // No error means that the ad was shown and closed. The share screen waits for this callback,
    // so it cannot be expected earlier.
    ads->finished(std::nullopt);
    settle();
    RateShareController* share = shareScreen();
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->shareImage, saved.shareimage);
    EXPECT_EQ(share->fetchData, SavingtypeMethod::PNG);
    EXPECT_EQ(share->sharevideoURL, saved.sharedURL);
    // An ad can be shown once, so the editor has to let go of it after use.
    EXPECT_EQ(editor->interstitial, nullptr) << "the editor's one ad is used";
}

TEST_F(EditorSaveRoadTest, WithoutALoadedAdTheShareScreenOpensAtOnce) {
    open();
    editor->interstitial.reset(); // as when loading failed
    openSheet(SavingtypeMethod::JPG);
    SaveModelDetails saved = details(SavingtypeMethod::JPG);
    // The file's location is optional: the share screen must open with the picture alone and pass
    // the missing URL on as missing.
    saved.sharedURL.reset();
    editor->passDataToShare(saved);
    settle();
    EXPECT_EQ(ads->presentedFrom, nullptr);
    RateShareController* share = shareScreen();
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->fetchData, SavingtypeMethod::JPG);
    EXPECT_FALSE(share->sharevideoURL);
    EXPECT_EQ(share->shareImage, saved.shareimage);
}

TEST_F(EditorSaveRoadTest, AfterAdsWereDeclinedNoAdIsLoadedAndSavingGoesStraightToShare) {
    // Replaces the consent given in the constructor. It has to come before open(), since the ad is
    // requested while the editor opens.
    ConsentInformation::sharedInstance().recordChoice(false);
    open();
    EXPECT_EQ(editor->interstitial, nullptr);
    openSheet(SavingtypeMethod::PNG);
    editor->passDataToShare(details(SavingtypeMethod::PNG));
    settle();
    EXPECT_NE(shareScreen(), nullptr);
}

TEST_F(EditorSaveRoadTest, AnAdThatFailsToShowGoesStraightOn) {
    open();
    openSheet(SavingtypeMethod::TIFF);
    editor->passDataToShare(details(SavingtypeMethod::TIFF));
    settle();
    // The callback with an error takes the same way as a closed ad, so a failed advertisement does
    // not cost the user the share screen.
    ads->finished(Error{"AdKit", 1, "could not show"});
    settle();
    ASSERT_NE(shareScreen(), nullptr);
    EXPECT_EQ(shareScreen()->fetchData, SavingtypeMethod::TIFF);
}

TEST_F(EditorSaveRoadTest, WithoutASavedPictureNothingOpens) {
    open();
    // Without an ad there is no callback to wait for, so one settle() is enough to reach the final
    // state.
    editor->interstitial.reset();
    openSheet(SavingtypeMethod::PNG);
    SaveModelDetails saved = details(SavingtypeMethod::PNG);
    saved.shareimage = nullptr;
    editor->passDataToShare(saved);
    settle();
    EXPECT_EQ(presented(), nullptr) << "the sheet closed and nothing followed";
    EXPECT_TRUE(consoleHas("no saved picture to share"));
    // The home screen still presents the editor, which shows that just the sheet was closed.
    EXPECT_EQ(homeScreen->presentedViewController(), editor.get());
}

TEST_F(EditorSaveRoadTest, AResultWithNoSheetOpenKeepsTheEditor) {
    open();
    editor->interstitial.reset();
    // No sheet is up, so a plain dismiss at this point would close the editor itself.
    editor->passDataToShare(details(SavingtypeMethod::JPG));
    settle();
    // Both must hold: the editor stays presented by the home screen, and the share screen opens on
    // top of it.
    EXPECT_EQ(homeScreen->presentedViewController(), editor.get());
    EXPECT_NE(shareScreen(), nullptr);
}

} // namespace
} // namespace duet::test
