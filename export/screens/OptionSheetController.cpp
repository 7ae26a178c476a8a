#include "export/screens/OptionSheetController.h"

#include "export/screens/SavingTypeController.h"
#include "export/screens/SheetLooks.h"
#include "platform/base/GlobalQueue.h"
#include "platform/base/MainQueue.h"
#include "platform/graphics/DeviceProfile.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewLayer.h"
#include "video/ThumbnailFromVideo.h"

namespace duet {

namespace {

// Not owned: whoever installs a queue must keep it alive until another, or null, replaces it.
Queue* installedWorkQueue = nullptr;

Queue& workQueue() {
    // Looked up for each download, so an installed queue takes effect from the next one.
    return installedWorkQueue ? *installedWorkQueue : globalQueue(QualityOfService::UserInitiated);
}

const char* const kVideoNotice = "The audio and video won\u2019t function with the current export "
                                 "type. Try downloading the file as an MP4 video.";

} // namespace

OptionSheetController::OptionSheetController(std::string interfaceName, SavingtypeMethod format)
    : ViewController(std::move(interfaceName)), format_(format) {}

Queue* OptionSheetController::installWorkQueue(Queue* queue) {
    Queue* previous = installedWorkQueue;
    installedWorkQueue = queue;
    return previous;
}

void OptionSheetController::loadFrame(const Frame& frame) {
    frame_ = frame;
    setDimmed(true);
    if (shareImage) {
        tobeSavedimage = shareImage;
        if (frame.infoHeight) outlet<LayoutConstraint>(frame.infoHeight)->setConstant(0);
        if (frame.sheetHeight && frame.photoHeight > 0)
            outlet<LayoutConstraint>(frame.sheetHeight)->setConstant(frame.photoHeight);
    } else if (videoUrl) {
        if (ImagePtr still = thumbnailFromVideo(*videoUrl, MediaTime(1, 30)))
            tobeSavedimage = still;
        if (frame.infoLabel) {
            auto* notice = outlet<Label>(frame.infoLabel);
            ViewLayer::of(notice).setCornerRadius(8);
            ViewLayer::of(notice).setClipsToBounds(true);
            notice->setText(QString::fromUtf8(kVideoNotice));
            notice->setNumberOfLines(0);
            notice->setAdjustsFontSizeToFitWidth(true);
        }
    }
    auto* downloadButton = outlet<Button>(frame.downloadButton);
    ViewLayer::of(downloadButton).setCornerRadius(10);
    ViewLayer::of(downloadButton).setClipsToBounds(true);
    SheetLooks::roundTopCorners(outlet<QWidget>("containerView"), 30);
    SheetLooks::keepWhole(outlet<QWidget>("containerView"));
    SheetLooks::borderBox(outlet<QWidget>(frame.fileTypeView));
    for (const char* box : frame.valueBoxes)
        SheetLooks::borderBox(outlet<QWidget>(box));

    new PanGestureRecognizer(outlet<QWidget>("containerView"), [this](GestureRecognizer& g) {
        handlePanGesture(static_cast<PanGestureRecognizer&>(g));
    });
    onTap(frame.topView, [this] { handleTopTapWithSender(); });
    onTap(frame.fileTypeView, [this] { handlefileTap(); });
    connect(downloadButton, &Button::clicked, this, [this] { download(); });
    connect(outlet<Button>(frame.backButton), &Button::clicked, this, [this] { back(); });
}

double OptionSheetController::drawingScale() const {
    if (!shareImage && videoUrl) return 1.0;
    // A composed photo is saved at its own pixels: the editor renders it at the background
    // photo's resolution and says so by its scale.
    if (shareImage && tobeSavedimage == shareImage) return shareImage->scale();
    return DeviceProfile::current().scale;
}

void OptionSheetController::setDimmed(bool dimmed) {
    ViewLayer::of(view()).setBackgroundColor(dimmed ? SheetLooks::dimColor()
                                                    : QColor(Qt::transparent));
}

void OptionSheetController::onTap(const char* row, std::function<void()> handler) {
    new TapGestureRecognizer(outlet<QWidget>(row),
                             [handler = std::move(handler)](GestureRecognizer&) { handler(); });
}

void OptionSheetController::wireSlider(const char* name, std::function<void(float)> moved) {
    auto* slider = outlet<Slider>(name);
    const QVariant low = slider->property("minimumValue"), high = slider->property("maximumValue");
    // The range is set only when the layout gives both ends, and before the start value, so that
    // the start is placed within it.
    if (low.isValid() && high.isValid()) slider->setRange(low.toFloat(), high.toFloat());
    if (QVariant start = slider->property("startValue"); start.isValid())
        slider->setValue(start.toFloat());
    // Connected last, so setting the start value does not call `moved`; labels and fields keep
    // their initial values until the person moves the slider.
    connect(slider, &Slider::valueChangedByUser, this, std::move(moved));
}

void OptionSheetController::handlePanGesture(PanGestureRecognizer& pan) {
    // Until followDrag() returns true the sheet stays open and dimmed.
    if (!SheetLooks::followDrag(pan, outlet<QWidget>("containerView"), view())) return;
    setDimmed(false);
    dismiss(true);
}

void OptionSheetController::handleTopTapWithSender() {
    setDimmed(false);
    dismiss(true);
}

void OptionSheetController::back() {
    if (frame_.backClearsDim) setDimmed(false);
    dismiss(true);
}

void OptionSheetController::escapePressed() {
    // Leaving by Esc is refused while a writer runs, because its result still has to come back to
    // this sheet.
    if (!downloading_) back();
}

void OptionSheetController::returnPressed() {
    if (!downloading_) download();
}

void OptionSheetController::handlefileTap() {
    auto chooser =
        Storyboard::named("Main").instantiate<SavingTypeController>("SavingTypeController");
    if (!chooser) return;
    chooser->delegate = std::static_pointer_cast<OptionSheetController>(shared_from_this());
    // The chooser opens with the current format's row selected.
    chooser->selectedIndex = indexOf(format_);
    chooser->isimage = shareImage != nullptr;
    chooser->modalPresentationStyle = ModalPresentationStyle::OverCurrentContext;
    present(chooser, true);
}

void OptionSheetController::passSavingMethod(SavingtypeMethod method) {
    // Picking the current format again changes nothing here and does not reach the editor.
    if (method == format_) return;
    // The editor is told from the completion, so it opens the next sheet only after this closing
    // is done. Its weak pointer is locked at that moment; if the editor is gone, the sheet just
    // closes.
    dismiss(true, whileAlive<OptionSheetController>([method](OptionSheetController& sheet) {
                sheet.setDimmed(false);
                if (auto editor = sheet.delegate.lock()) editor->openSavingMethod(method);
            }));
}

bool OptionSheetController::toggleCheckBox(ImageView& box) {
    // The picture itself holds the box's state, and callers store the returned value. Calling this
    // twice restores the box and returns true and then false, if it started as "ic_checkbox".
    const bool wasOff = box.image() == Image::named("ic_checkbox");
    box.setImage(Image::named(wasOff ? "ic_checkbox1" : "ic_checkbox"));
    return wasOff;
}

void OptionSheetController::showOverlay() {
    ProgressOverlay::show(QStringLiteral("Please Wait..."));
}

void OptionSheetController::takeDownOverlay() {
    ProgressOverlay::dismiss();
}

void OptionSheetController::downloadBehindOverlay(std::function<void(Done)> start) {
    // A refused call shows no overlay and never runs `start`.
    if (downloading_) return;
    downloading_ = true;
    showOverlay();
    auto self = std::static_pointer_cast<OptionSheetController>(shared_from_this());
    // A writer may call this from the work queue, so the views are touched only after the hop to
    // the main queue. Holding `self` keeps the sheet alive until then. A writer has to call it on
    // every path: without it the overlay stays up and `downloading_` remains true.
    Done done = [self](std::optional<SaveModelDetails> details) {
        mainQueue().async([self, details = std::move(details)] { self->finishDownload(details); });
    };
    workQueue().async([start = std::move(start), done] { start(done); });
}

void OptionSheetController::downloadBehindOverlay(
    std::function<std::optional<SaveModelDetails>()> write) {
    downloadBehindOverlay([write = std::move(write)](Done done) { done(write()); });
}

void OptionSheetController::finishDownload(std::optional<SaveModelDetails> details) {
    // Cleared before the hand-over, so the sheet accepts a new download even when there is no
    // record.
    downloading_ = false;
    takeDownOverlay();
    if (details) handOff(*details);
}

void OptionSheetController::handOff(const SaveModelDetails& details) {
    // If the editor no longer exists, the record is dropped.
    if (auto editor = savingDelegate.lock()) editor->passDataToShare(details);
}

} // namespace duet
