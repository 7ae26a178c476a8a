// The print sheet's profile chooser: its two rows, the check mark, choosing and closing.
#include "SaveRoadFixture.h"
#include "export/screens/ColorProfileCell.h"
#include "export/screens/ColorProfileController.h"
#include "export/screens/PDFPrintController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewLayer.h"

namespace duet::test {
namespace {

// Every test starts with a photo loaded and the print sheet already open over the editor, so the
// chooser is the next thing to be presented.
class ProfileTest : public SaveRoadTest {
protected:
    ProfileTest() {
        usePhoto(Image::make(Bitmap(40, 30)));
        // The cast is unchecked and relies on openSheet returning a PDFPrintController for this
        // format.
        sheet = std::static_pointer_cast<PDFPrintController>(
            editor->openSheet(SavingtypeMethod::PDFPrint));
        settle();
    }
    ColorProfileController* openProfiles() {
        tap(sheet->outlet<QWidget>("colorprofileView"));
        settle();
        // Gives null if nothing is presented or if it is another kind of controller. The call to
        // settle() before it lets the tap's presentation take effect.
        return dynamic_cast<ColorProfileController*>(sheet->presentedViewController());
    }
    ColorProfileCell* row(ColorProfileController& chooser, int i) {
        // The outlet is looked up by this string, so its spelling has to match the registered name
        // exactly.
        auto* rows = chooser.outlet<CollectionView>("profileCollectiomnView");
        return static_cast<ColorProfileCell*>(rows->cellForItem(IndexPath{0, i}));
    }
    std::shared_ptr<PDFPrintController> sheet;
};

TEST_F(ProfileTest, TwoRowsWithTheCheckOnTheSheetsProfile) {
    ColorProfileController* chooser = openProfiles();
    ASSERT_NE(chooser, nullptr);
    // The delegate is a weak pointer to the ColorProfilePassed base. The sheet is cast to that
    // base first, because a base part may have a different address from the whole object.
    EXPECT_EQ(chooser->delegate.lock().get(), static_cast<ColorProfilePassed*>(sheet.get()));
    EXPECT_EQ(chooser->selecIndex, 0);
    EXPECT_EQ(chooser->outlet<CollectionView>("profileCollectiomnView")->numberOfItems(0), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(row(*chooser, i), nullptr);
        EXPECT_EQ(row(*chooser, i)->size(), QSize(390, 60));
        // Row 0 is the selected one, so its check mark alone is visible. The image is set on both
        // rows, and choosing merely shows or hides it.
        EXPECT_EQ(row(*chooser, i)->doneImgView->isHidden(), i != 0);
        EXPECT_NE(row(*chooser, i)->doneImgView->image(), nullptr);
    }
    EXPECT_EQ(row(*chooser, 0)->profileLbl->text(), "RGB (best for digital use)");
    EXPECT_EQ(row(*chooser, 1)->profileLbl->text(), "CMYK (best for professional printing)");
    EXPECT_EQ(ViewLayer::of(chooser->outlet<QWidget>("containerView")).cornerRadius(), 30);
    EXPECT_EQ(ViewLayer::of(chooser->view()).backgroundColor(),
              QColor::fromRgbF(0.01f, 0.01f, 0.01f, 0.6f));
}

TEST_F(ProfileTest, ChoosingCMYKClosesTheChooserAndTheReopenedOneChecksIt) {
    ColorProfileController* chooser = openProfiles();
    tap(row(*chooser, 1));
    // Checked before settle(): the choice must reach the sheet at once, not when the chooser has
    // finished closing.
    EXPECT_FALSE(sheet->rgbselect);
    EXPECT_EQ(sheet->outlet<Label>("colorProfileLbl")->text(),
              "CMYK (best for professional printing)");
    settle();
    EXPECT_EQ(sheet->presentedViewController(), nullptr);
    EXPECT_EQ(editor->presentedViewController(), sheet.get()) << "the sheet stays";

    // The reopened chooser must take its starting row from the sheet, where the choice is kept.
    chooser = openProfiles();
    EXPECT_EQ(chooser->selecIndex, 1);
    EXPECT_FALSE(row(*chooser, 1)->doneImgView->isHidden());
    EXPECT_TRUE(row(*chooser, 0)->doneImgView->isHidden());
    // Calls the selection handler directly instead of tapping, which covers the way back from CMYK
    // to RGB.
    chooser->didSelectItem(0);
    EXPECT_TRUE(sheet->rgbselect);
    EXPECT_EQ(sheet->outlet<Label>("colorProfileLbl")->text(), "RGB (best for digital use)");
}

TEST_F(ProfileTest, ATapAboveOrEscClosesItWithoutAChoice) {
    ColorProfileController* chooser = openProfiles();
    tap(chooser->outlet<QWidget>("topView"));
    settle();
    EXPECT_EQ(sheet->presentedViewController(), nullptr);
    // RGB was the starting profile, so it must still be set after closing without a choice.
    EXPECT_TRUE(sheet->rgbselect);

    openProfiles();
    key(Qt::Key_Escape);
    settle();
    EXPECT_EQ(sheet->presentedViewController(), nullptr);
    // Esc closes only the topmost controller: the chooser goes and the print sheet stays on the
    // editor.
    EXPECT_EQ(editor->presentedViewController(), sheet.get());
}

} // namespace
} // namespace duet::test
