/*
 * Checks how a crop rectangle over a 400 x 300 picture answers to aspect ratios, drags and arrow
 * keys. The view is sized so that the picture sits 16 points in from its edges, which makes a view
 * point an image pixel plus 16. Drags are given in view coordinates, while results are read back
 * in image pixels.
 */
#include "UiFixture.h"
#include "platform/ui/CropRectView.h"

#include <QtTest/QTest>

namespace duet::test {
namespace {

class CropRectViewTest : public UiTest {
protected:
    CropRectViewTest() {
        // A 400 x 300 picture in a view with room for it at one point per pixel.
        view = new CropRectView(window_->content());
        view->setGeometry(0, 0, 432, 332);
        view->setImage(Image::make(Bitmap(400, 300)));
        window_->show();
    }
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, (from + to) / 2);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    }
    CropRectView* view;
};

TEST_F(CropRectViewTest, StartsOnTheWholePictureAndARatioFitsTheLargestCentredRectangle) {
    EXPECT_EQ(view->imageRect(), QRectF(16, 16, 400, 300));
    EXPECT_EQ(view->cropRectInImagePixels(), QRect(0, 0, 400, 300));
    // The largest square is 300 on a side, so its left edge is (400 - 300) / 2 = 50.
    view->setAspectRatio(1.0);
    EXPECT_EQ(view->cropRectInImagePixels(), QRect(50, 0, 300, 300));
    // 400 / (16 / 9) is 225 high; the centred top, 37.5, comes out as 38.
    view->setAspectRatio(16.0 / 9);
    EXPECT_EQ(view->cropRectInImagePixels(), QRect(0, 38, 400, 225));
    view->setAspectRatio(-1); // not a shape: free, as it stands
    EXPECT_FALSE(view->aspectRatio());
}

TEST_F(CropRectViewTest, DraggingMovesWithinThePictureAndACornerResizesKeepingTheRatio) {
    view->setAspectRatio(1.0);
    // From x = 50 the drag asks for 250, but 400 - 300 leaves at most 100.
    drag({216, 166}, {416, 166});
    EXPECT_EQ(view->cropRectInImagePixels(), QRect(100, 0, 300, 300))
        << "stopped at the right edge";
    // Image point (100, 0) goes to (200, 100) while the opposite corner stays at (400, 300).
    drag({116, 16}, {216, 116}); // the top-left corner, inwards
    EXPECT_EQ(view->cropRectInImagePixels(), QRect(200, 100, 200, 200));
    view->setAspectRatio(std::nullopt);
    // View point (16, 200) is image point (0, 184), which leaves 300 - 184 = 116 rows.
    drag({216, 116}, {16, 200}); // free: the corner goes where it is taken
    EXPECT_EQ(view->cropRectInImagePixels(), QRect(0, 184, 400, 116));
}

TEST_F(CropRectViewTest, ArrowKeysNudgeTheRectangle) {
    view->setAspectRatio(1.0);
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(view->cropRectInImagePixels(), QRect(49, 0, 300, 300));
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view->cropRectInImagePixels(), QRect(59, 0, 300, 300));
}

} // namespace
} // namespace duet::test
