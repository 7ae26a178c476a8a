#include "tools/screens/CropViewController.h"

#include "platform/base/UserDefaults.h"
#include "platform/media/Asset.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewLayer.h"
#include "tools/CropRatio.h"
#include "tools/ImageCrop.h"
#include "tools/screens/CropCollectionCell.h"
#include "tools/screens/CropRatioStrip.h"
#include "tools/screens/CropView.h"
#include "video/VideoCropExport.h"

#include <QApplication>
#include <QEvent>
#include <QPointF>

namespace duet {
namespace {

Rect toRect(const QRectF& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

void registerCropViewClass() {
    // The static local makes the registration run once, however many of these screens are created.
    static const bool registered = [] {
        InterfaceFile::registerWidget("CropView", [](QWidget* p) { return new CropView(p); });
        return true;
    }();
    (void)registered;
}

constexpr double kZoomInRange = 5;

} // namespace

CropViewController::CropViewController() : ViewController("CropViewController") {
    registerCropViewClass();
}

std::filesystem::path CropViewController::croppedVideoLocation() {
    return cropOutputLocation();
}

void CropViewController::viewDidLoad() {
    scroll_ = outlet<ScrollView>("scrollView");
    scroll_->adoptSubviews();
    imageView_ = outlet<ImageView>("imageView");
    cropView_ = outlet<CropView>("cropView");
    strip_ = outlet<CollectionView>("ratiocollectionView");
    widthConstraint_ = outlet<LayoutConstraint>("cropwidthConstraints");
    heightConstraint_ = outlet<LayoutConstraint>("cropheightConstraints");

    ViewLayer::of(cropView_).setCornerRadius(1.0);
    ViewLayer::of(cropView_).setBorder(1.0, Qt::yellow);
    scroll_->delegate().viewForZooming = [this] { return static_cast<QWidget*>(imageView_); };
    connect(outlet<Button>("backButton"), &Button::clicked, this, &CropViewController::backAction);
    connect(outlet<Button>("cropButton"), &Button::clicked, this, &CropViewController::cropAction);

    if (!originalImag || originalImag->size().isEmpty())
        console().line("CropViewController: there is no picture to crop");
    showPicture(originalImag);
    // The layout gives the box its width through this constraint; the box opens square.
    cropviewWidth = backupcropviewWidth = widthConstraint_->constant();
    widthConstraint_->setConstant(backupcropviewWidth);
    heightConstraint_->setConstant(backupcropviewWidth);
    scroll_->setDecelerationRate(ScrollView::fastDeceleration);
    // The zoom to fill the box waits for the first layout, which gives the box its size.
    connectRatioStrip();
    connectHistory();
}

void CropViewController::connectRatioStrip() {
    CropRatioStrip::connect(
        *strip_, view(),
        [this] {
            // The screen opens with the ratio chosen last on either crop screen. Before the
            // first layout the box has no width of its own yet (the rules for 3:4 and 4:3
            // build on it), so that waits for the layout.
            if (laidOut_) applyStoredRatio();
        },
        [this](int row) { selectRatio(row); });
}

void CropViewController::applyStoredRatio() {
    reshapeBox(CropRatioStrip::storedRow());
}

// The box takes the row's shape and the photo fills it; a box of a new shape is laid out at
// once, so the photo fills the box as laid out and lies under it.
void CropViewController::reshapeBox(int row) {
    const bool reshaped = applyRatio(row);
    if (reshaped) AnchorLayout::layoutIfNeeded(view());
    zoomToFill();
    if (reshaped) centrePhoto();
}

void CropViewController::selectRatio(int row) {
    if (row < 0 || row >= CropRatio::count) return;
    const CropState before = currentState();
    chooseRatio(row);
    settle();
    steps_.record(before, settled_);
}

void CropViewController::chooseRatio(int row) {
    CropRatioStrip::press(*strip_, row);
    selectedIndex = row;
    UserDefaults::standard().set(CropRatio::defaultsKey, row);
    reshapeBox(row);
    strip_->reloadData();
}

bool CropViewController::applyRatio(int row) {
    const CropBoxWidths widths{double(scroll_->width()), backupcropviewWidth,
                               double(cropView_->width()), cropviewWidth};
    auto box = CropRatio::boxSize(row, widths);
    if (!box) return false;
    if (box->remembersWidth) cropviewWidth = box->width;
    // A window shorter than the box (one on its side) gets the box in the same shape,
    // within the picture's room.
    const double room = scroll_->height();
    const double shrink = box->height > room && room > 0 ? room / box->height : 1.0;
    const double width = box->width * shrink, height = box->height * shrink;
    const bool reshaped =
        widthConstraint_->constant() != width || heightConstraint_->constant() != height;
    widthConstraint_->setConstant(width);
    heightConstraint_->setConstant(height);
    return reshaped;
}

// The picture at its own size in points, unzoomed; the zoom starts again from it.
void CropViewController::showPicture(const ImagePtr& picture) {
    imageView_->setImage(picture);
    if (!picture) return;
    scroll_->restartZooming();
    const Size size = picture->size();
    imageView_->setGeometry(0, 0, int(size.width), int(size.height));
    scroll_->setContentSize({size.width, size.height});
}

// Filling the crop box rather than the whole scroller: at the smallest zoom the box can
// take in the whole picture (all of it when their shapes agree), so a picture cropped
// before starts whole, and cropping it again cuts only what the person moves out of the box.
void CropViewController::zoomToFill() {
    const ImagePtr& image = imageView_ ? imageView_->image() : nullptr;
    // Only once laid out: before, the box has no size of its own.
    const double boxWidth = cropView_->width(), boxHeight = cropView_->height();
    if (!laidOut_ || !image || image->size().isEmpty() || boxWidth <= 0 || boxHeight <= 0) return;
    const Size size = image->size();
    const double scale = std::max(boxWidth / size.width, boxHeight / size.height);
    scroll_->setMinimumZoomScale(scale);
    // People zoom in up to five times past filling, to crop fine detail.
    scroll_->setMaximumZoomScale(scale * kZoomInRange);
    scroll_->setZoomScale(scale);
}

void CropViewController::viewDidLayoutSubviews() {
    if (!scroll_) return;
    AnchorLayout::layoutIfNeeded(view());
    // The box now has the width the layout gives it: the stored ratio builds on that, and
    // the photo fills the box. A resized window gives the picture new room, and the box
    // takes its shape again there rather than keep one worked out for the old size.
    if (!laidOut_ || scroll_->size() != laidOutRoom_) {
        laidOut_ = true;
        laidOutRoom_ = scroll_->size();
        applyStoredRatio();
    }
    centrePhoto();
    settle();
}

// The picture's middle under the box's, and room around the content for the picture's
// every edge to reach the box's.
void CropViewController::centrePhoto() {
    const QPointF corner =
        cropView_->mapTo(view(), QPointF(0, 0)) - scroll_->mapTo(view(), QPointF(0, 0));
    const QRectF box(corner, QSizeF(cropView_->size()));
    scroll_->setContentInset(
        {box.left(), box.top(), scroll_->width() - box.right(), scroll_->height() - box.bottom()});
    scroll_->setContentOffset({imageView_->width() / 2.0 - box.center().x(),
                               imageView_->height() / 2.0 - box.center().y()});
}

Rect CropViewController::cropBoxInContent() {
    // Both origins are mapped into the screen's view and subtracted, so the scroll position is
    // accounted for. A box at (50, 100) over content at (-120, 40) lies at (170, 60) in the
    // content.
    const QPointF origin = cropView_->mapTo(view(), QPointF(0, 0)) -
                           scroll_->contentView()->mapTo(view(), QPointF(0, 0));
    return {origin.x(), origin.y(), double(cropView_->width()), double(cropView_->height())};
}

void CropViewController::backAction() {
    dismiss(true);
}

void CropViewController::cropAction() {
    const ImagePtr image = imageView_->image();
    if (!image) return;
    const Rect frame = toRect(QRectF(imageView_->geometry()));
    const Rect shown = ImageCrop::displayedRect(image->size(), frame);
    const Rect relative = ImageCrop::relativeRect(cropBoxInContent(), shown);
    auto cropped =
        ImageCrop::crop(image, relative, ImageCrop::unitsPerPoint(image->size(), frame.size));
    if (!cropped) {
        console().line("CropViewController: nothing cropped: " + cropped.error().description);
        return;
    }
    // The cut is the picture now, shown whole under the box as a new one would be.
    showPicture(*cropped);
    zoomToFill();
    centrePhoto();
    // What was cropped away is gone: the steps before the crop no longer fit the picture.
    history_->removeAllSteps();
    settle();
    if (!isVideo || !imageViewTag) {
        console().line("CropViewController: nothing handed back: the presenter did not say which "
                       "slot or what kind of picture this is");
        return;
    }
    if (*isVideo) cropVideo(relative, shown.size);
    if (mydelegate) mydelegate->didFinishWithImage(*cropped, *imageViewTag);
}

void CropViewController::cropVideo(const Rect& relative, Size displayed) {
    if (!videoUrl) {
        console().line("CropViewController: no video to crop");
        return;
    }
    auto clip = Asset::open(*videoUrl);
    auto track = clip ? (*clip)->firstTrack(MediaType::Video) : std::nullopt;
    if (!track) {
        console().line("CropViewController: the video cannot be cropped: " +
                       (clip ? std::string("it has no pictures") : clip.error().description));
        return;
    }
    const Rect region =
        ImageCrop::videoCropRect(relative, displayed, ImageCrop::displaySize(*track));
    if (region.isEmpty()) {
        console().line("CropViewController: the crop box lies outside the video");
        return;
    }
    const std::filesystem::path output = croppedVideoLocation();
    const Status removed = clearCropOutput();
    // The receiver may close this screen on the picture, long before the file is written,
    // so the completion holds the receiver, not the screen.
    auto receiver = mydelegate;
    exportCroppedVideo(
        0, output,
        [receiver, output, removed](std::optional<Error> error, bool failed) {
            if (failed) {
                console().line("CropViewController: cropping the video failed: " +
                               cropFailureReason(error, removed));
                return;
            }
            if (receiver) receiver->didFinishWithVideo(output);
        },
        region, *clip);
}

// --- History ---

void CropViewController::connectHistory() {
    history_->attach(view(), outlet<Button>("undoButton"), outlet<Button>("redoButton"));
    history_->setReadiness([this] { return historyReadiness(); });
    // What a person does to the photo starts a move; the glide after a drag belongs to it.
    scroll_->delegate().willBeginInteraction = [this] {
        moveKey_ = history_->newMergeKey();
        personMoving_ = true;
    };
    scroll_->delegate().didScroll = [this] { photoMoved(); };
    scroll_->delegate().didZoom = [this] { photoMoved(); };
}

UndoHistory::Readiness CropViewController::historyReadiness() const {
    // A drag, a glide or a zoom still moving, or a screen over this one.
    if (presentedViewController() || isBeingPresented() || Animator::shared().isAnimating() ||
        QApplication::mouseButtons() != Qt::NoButton)
        return UndoHistory::Readiness::Refuse;
    return UndoHistory::Readiness::Ready;
}

void CropViewController::photoMoved() {
    if (!personMoving_ || !laidOut_) return;
    const CropState before = settled_;
    settled_ = currentState();
    steps_.record(before, settled_, moveKey_);
}

void CropViewController::settle() {
    personMoving_ = false;
    settled_ = currentState();
}

CropState CropViewController::currentState() const {
    CropState state;
    state.ratio = selectedIndex.value_or(CropRatioStrip::storedRow());
    state.cropviewWidth = cropviewWidth;
    state.zoom = scroll_ ? scroll_->zoomScale() : 1;
    state.offset = scroll_ ? scroll_->contentOffset() : QPointF();
    return state;
}

void CropViewController::showState(const CropState& state) {
    personMoving_ = false;
    if (state.ratio != currentState().ratio || state.cropviewWidth != cropviewWidth) {
        cropviewWidth = state.cropviewWidth;
        chooseRatio(state.ratio);
    }
    cropviewWidth = state.cropviewWidth;
    scroll_->setZoomScale(state.zoom);
    scroll_->setContentOffset(state.offset);
    settle();
}

} // namespace duet
