#include "tools/screens/CropViewController.h"

#include "platform/base/UserDefaults.h"
#include "platform/media/Asset.h"
#include "platform/ui/AnchorLayout.h"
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

#include <QPointF>

namespace duet {
namespace {

Rect toRect(const QRectF& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

void registerCropViewClass() {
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
    imageView_->setImage(originalImag);
    if (originalImag) {
        const Size size = originalImag->size();
        imageView_->setGeometry(0, 0, int(size.width), int(size.height));
        scroll_->setContentSize({size.width, size.height});
    }
    // The layout gives the box its width through this constraint; the box opens square.
    cropviewWidth = backupcropviewWidth = widthConstraint_->constant();
    widthConstraint_->setConstant(backupcropviewWidth);
    heightConstraint_->setConstant(backupcropviewWidth);
    scroll_->setDecelerationRate(ScrollView::fastDeceleration);
    zoomToFill();
    connectRatioStrip();
}

void CropViewController::connectRatioStrip() {
    CropRatioStrip::connect(
        *strip_, view(),
        [this] {
            // The screen opens with the ratio chosen last on either crop screen.
            applyRatio(CropRatioStrip::storedRow());
            zoomToFill();
        },
        [this](int row) { selectRatio(row); });
}

void CropViewController::selectRatio(int row) {
    if (row < 0 || row >= CropRatio::count) return;
    CropRatioStrip::press(*strip_, row);
    selectedIndex = row;
    UserDefaults::standard().set(CropRatio::defaultsKey, row);
    applyRatio(row);
    zoomToFill();
    strip_->reloadData();
}

void CropViewController::applyRatio(int row) {
    const CropBoxWidths widths{double(scroll_->width()), backupcropviewWidth,
                               double(cropView_->width()), cropviewWidth};
    auto box = CropRatio::boxSize(row, widths);
    if (!box) return;
    if (box->remembersWidth) cropviewWidth = box->width;
    widthConstraint_->setConstant(box->width);
    heightConstraint_->setConstant(box->height);
}

void CropViewController::zoomToFill() {
    const ImagePtr& image = imageView_ ? imageView_->image() : nullptr;
    if (!image || image->size().isEmpty() || scroll_->width() <= 0 || scroll_->height() <= 0)
        return;
    const Size size = image->size();
    const double scale = std::max(scroll_->width() / size.width, scroll_->height() / size.height);
    scroll_->setMinimumZoomScale(scale);
    // People zoom in up to five times past filling, to crop fine detail.
    scroll_->setMaximumZoomScale(scale * kZoomInRange);
    scroll_->setZoomScale(scale);
    filled_ = true;
}

void CropViewController::viewDidLayoutSubviews() {
    if (!scroll_) return;
    AnchorLayout::layoutIfNeeded(view());
    // The scroller had no size before the first layout, so the first fill waits for it.
    if (!filled_) zoomToFill();
    centrePhoto();
}

void CropViewController::centrePhoto() {
    const double fw = imageView_->width(), fh = imageView_->height();
    if (fh < fw)
        scroll_->setContentOffset({(fw - scroll_->width()) / 2, 0});
    else
        scroll_->setContentOffset({0, (fh - scroll_->height()) / 2});
    const double inset = (fw - cropView_->width()) / 2;
    scroll_->setContentInset({inset, inset, inset, inset});
}

Rect CropViewController::cropBoxInContent() {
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
    imageView_->setImage(*cropped);
    scroll_->setZoomScale(1.0);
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
    clearCropOutput();
    // The receiver may close this screen on the picture, long before the file is written,
    // so the completion holds the receiver, not the screen.
    auto receiver = mydelegate;
    exportCroppedVideo(
        0, output,
        [receiver, output](std::optional<Error> error, bool failed) {
            if (failed) {
                console().line("CropViewController: cropping the video failed: " +
                               (error ? error->description : std::string("unknown error")));
                return;
            }
            if (receiver) receiver->didFinishWithVideo(output);
        },
        region, *clip);
}

} // namespace duet
