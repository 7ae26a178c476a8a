#include "video/screens/VideoCropController.h"

#include "platform/base/UserDefaults.h"
#include "platform/media/Asset.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CropRectView.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ViewLayer.h"
#include "tools/CropRatio.h"
#include "tools/screens/CropRatioStrip.h"
#include "video/ThumbnailFromVideo.h"
#include "video/VideoCropExport.h"

namespace duet {
namespace {

// The row this screen stores whatever icon is tapped: the clip's shape is fixed by the
// first video, so the strip only remembers that a ratio was looked at.
constexpr int kStoredRow = 1;

Rect toRect(const QRect& r) {
    return {double(r.x()), double(r.y()), double(r.width()), double(r.height())};
}

} // namespace

VideoCropController::VideoCropController() : ViewController("VideoCropController") {}

void VideoCropController::setVideo(std::filesystem::path url, std::optional<double> ratio,
                                   std::optional<Size> size, int tag) {
    videoUrl = std::move(url);
    aspectRatio = ratio;
    videoSize = size;
    imageViewTag = tag;
}

void VideoCropController::setCropDelegate(std::weak_ptr<DidfinishWithImageProtocol> delegate) {
    mydelegate = std::move(delegate);
}

std::optional<double> VideoCropController::targetRatio() const {
    // Rejecting zero and negative sides keeps the division valid; 1920 by 1080 gives about 1.78.
    if (!videoSize || videoSize->width <= 0 || videoSize->height <= 0) return std::nullopt;
    return videoSize->width / videoSize->height;
}

void VideoCropController::viewDidLoad() {
    UserDefaults::standard().set(CropRatio::defaultsKey, kStoredRow);
    containerView = outlet<QWidget>("containerView");
    playerView = outlet<QWidget>("playerView");
    cropRatioView = outlet<CropRectView>("cropRatioView");
    strip_ = outlet<CollectionView>("ratiocollectionView");
    cropRatioView->show();
    playerView->hide();
    if (!videoUrl || !videoSize)
        console().line("VideoCropController: the presenter gave no video or no target size");
    if (videoUrl) {
        if (ImagePtr first = thumbnailFromVideo(*videoUrl, MediaTime::zero()))
            cropRatioView->setImage(first);
        else
            console().line("VideoCropController: no first frame in " + videoUrl->string());
    }
    ViewLayer::of(containerView).setClipsToBounds(true);
    cropRatioView->raise();
    // Starting with no ratio means the first layout pass sees a difference from the target and
    // sets it.
    cropRatioView->setAspectRatio(std::nullopt);
    connect(outlet<Button>("doneButton"), &Button::clicked, this,
            &VideoCropController::videocropDone);
    connect(outlet<Button>("cancelButton"), &Button::clicked, this,
            &VideoCropController::cancelClick);
    connectRatioStrip();
}

void VideoCropController::viewDidLayoutSubviews() {
    applyTargetRatio();
}

void VideoCropController::applyTargetRatio() {
    // Setting a ratio centres a fresh rectangle, so a layout pass that finds the ratio set
    // leaves the person's rectangle where they put it.
    const auto ratio = targetRatio();
    // Exact comparison of doubles works here, since the same stored size always divides to the
    // same value. The null check covers a call made before viewDidLoad has found the outlet.
    if (cropRatioView && ratio && cropRatioView->aspectRatio() != ratio)
        cropRatioView->setAspectRatio(ratio);
}

void VideoCropController::connectRatioStrip() {
    CropRatioStrip::connect(*strip_, view(), {}, [this](int item) { selectRatio(item); });
}

// The tapped item reaches only the strip's press call, so the crop rectangle keeps its ratio; an
// item outside 0 to count - 1 is ignored.
void VideoCropController::selectRatio(int item) {
    if (item < 0 || item >= CropRatio::count) return;
    CropRatioStrip::press(*strip_, item);
    selectedIndex = kStoredRow;
    UserDefaults::standard().set(CropRatio::defaultsKey, kStoredRow);
    strip_->reloadData();
}

void VideoCropController::cancelClick() {
    dismiss(true);
}

// Common exit for failures once the overlay is up: clearing the flag lets Done work again, and the
// screen stays open with its rectangle.
void VideoCropController::cropFailed(const std::string& why) {
    console().line("VideoCropController: " + why);
    exporting_ = false;
    ProgressOverlay::dismiss();
}

void VideoCropController::videocropDone() {
    if (exporting_) return;
    ProgressOverlay::show("Cropping video..");
    exporting_ = true;
    const std::filesystem::path output = cropOutputLocation();
    const Status removed = clearCropOutput();
    if (!videoUrl) return cropFailed("there is no video to crop");
    auto clip = Asset::open(*videoUrl);
    if (!clip) return cropFailed("the video cannot be opened: " + clip.error().description);
    applyTargetRatio();
    const Rect crop = toRect(cropRatioView->cropRectInImagePixels());
    if (crop.isEmpty()) return cropFailed("there is no frame to crop");
    // The screen may be gone when the export ends; the overlay must come down all the same.
    std::weak_ptr<VideoCropController> weak =
        std::static_pointer_cast<VideoCropController>(shared_from_this());
    exportCroppedVideo(
        0, output,
        [weak, output, removed](std::optional<Error> error, bool failed) {
            auto screen = weak.lock();
            if (!screen) return ProgressOverlay::dismiss();
            // A failed crop hands nothing back: the slot keeps waiting and the person can try
            // again or cancel here.
            if (failed)
                return screen->cropFailed("cropping failed: " + cropFailureReason(error, removed));
            screen->exporting_ = false;
            if (auto receiver = screen->mydelegate.lock())
                receiver->didFinishWithVideo(output);
            else
                ProgressOverlay::dismiss();
        },
        crop, *clip);
}

} // namespace duet
