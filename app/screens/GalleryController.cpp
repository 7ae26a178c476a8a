/*
 * Runs a demo screen whose views are fetched by name through outlet. viewDidLoad wires every
 * control once, and most buttons then lead to a method that builds a controller or overlay and
 * shows it. The views themselves hold the shared state: pictureView takes the content mode,
 * opacity, gestures and picked photo, and the share sheet and crop screen read its image back.
 * gestureLabel is the common status line for gestures, strip selections and crop results. The
 * banner depends on the width, so it is loaded on appearing and again on each size change.
 */
#include "app/screens/GalleryController.h"

#include "ads/AdUnitIDs.h"
#include "app/screens/GalleryCropController.h"
#include "app/screens/GalleryMovieController.h"
#include "app/screens/GalleryPhotoCell.h"
#include "platform/adkit/AdRequest.h"
#include "platform/adkit/InterstitialAd.h"
#include "platform/base/MainQueue.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BannerView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ShareSheet.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewLayer.h"
#include "platform/ui/VisualEffectView.h"

namespace duet::app {

namespace {
constexpr double progressSeconds = 2.0;
// The order here is the order in the strip, and the names serve both as image names and, without
// their prefix, as titles.
const char* const stockPhotos[] = {
    "stock_alpine_lake",  "stock_aurora_valley", "stock_desert_dunes",  "stock_lavender_field",
    "stock_misty_forest", "stock_ocean_sunset",  "stock_tropical_beach"};
// The photos come round twice, so the strip is long enough to scroll and to reuse cells.
constexpr int stripRounds = 2;
constexpr double stripSpacing = 12;
constexpr double stripEdgeInset = 20;
constexpr double contentBottomMargin = 16;

// Wraps the item number round the table, so the strip can hold more items than there are photos:
// item 9 gives 9 % 7 = 2, "stock_desert_dunes".
const char* stockPhotoAt(int item) {
    return stockPhotos[size_t(item) % std::size(stockPhotos)];
}

// "stock_alpine_lake" -> "Alpine lake".
QString titleOfStockPhoto(const char* name) {
    // remove takes out every "stock_" in the name, not just a leading one, so a new name must not
    // repeat it further in.
    return wordsFromName(QString::fromLatin1(name).remove(QStringLiteral("stock_")));
}
} // namespace

void GalleryController::viewDidLoad() {
    auto* modes = outlet<SegmentedControl>("contentModeControl");
    modes->setTitles({"Fill", "Fit", "Aspect fill"});
    // Set before the connect below, so the handler does not run for it and the picture keeps the
    // content mode it was loaded with.
    modes->setSelectedSegmentIndex(2);
    auto* picture = outlet<ImageView>("pictureView");
    connect(modes, &SegmentedControl::valueChanged, this, [picture](int index) {
        // The order must match the titles above, since the segment index picks the mode directly:
        // 1 is "Fit" and gives AspectFit. The index is not checked, so a fourth title needs a
        // fourth entry.
        const ContentMode all[] = {ContentMode::ScaleToFill, ContentMode::AspectFit,
                                   ContentMode::AspectFill};
        picture->setContentMode(all[index]);
    });
    auto* opacity = outlet<Slider>("opacitySlider");
    opacity->setRange(0, 1);
    opacity->setValue(1);
    auto* opacityLabel = outlet<Label>("opacityLabel");
    connect(opacity, &Slider::valueChangedByUser, this, [picture, opacityLabel](float value) {
        // The layer gets the exact value while the label rounds to one decimal: 0.62 is applied as
        // it is and shown as "Opacity 0.6".
        ViewLayer::of(picture).setAlpha(value);
        opacityLabel->setText(QStringLiteral("Opacity %1").arg(double(value), 0, 'f', 1));
    });
    // Ties a named button to a member function without arguments. The name must match a button of
    // this screen, as the result of outlet goes straight into connect.
    const auto wire = [this](const char* name, void (GalleryController::*action)()) {
        connect(outlet<Button>(name), &Button::clicked, this, action);
    };
    wire("alertButton", &GalleryController::showAlert);
    wire("sheetButton", &GalleryController::showActionSheet);
    wire("progressButton", &GalleryController::showProgress);
    wire("presentButton", &GalleryController::showSheet);
    wire("shareButton", &GalleryController::showShareSheet);
    wire("pickerButton", &GalleryController::showPicker);
    wire("cropButton", &GalleryController::showCrop);
    wire("adButton", &GalleryController::showFullScreenAd);
    wire("movieButton", &GalleryController::showMovie);
    connect(outlet<Button>("toastButton"), &Button::clicked, this,
            [] { Toast::show("Image saved successfully in Photos"); });
    connect(outlet<Button>("closeButton"), &Button::clicked, this, [this] { dismiss(true); });
    connectGestures();
    connectPhotoStrip();
}

// Sets up the strip from the outside in: the layout's measures, the cell class, the data source
// and the delegate all have to be in place before reloadData asks for items.
void GalleryController::connectPhotoStrip() {
    auto* strip = outlet<CollectionView>("photoStrip");
    CollectionViewFlowLayout* flow = strip->flowLayout();
    flow->setScrollDirection(ScrollDirection::Horizontal);
    // The height is 80 + 20 + 4 = 104. The 4 is the gap that the GalleryPhotoCell constructor
    // leaves between picture and title, so the two must change together.
    flow->setItemSize({GalleryPhotoCell::pictureSide,
                       GalleryPhotoCell::pictureSide + GalleryPhotoCell::titleHeight + 4});
    flow->setMinimumLineSpacing(stripSpacing);
    strip->setContentInset({stripEdgeInset, 0, stripEdgeInset, 0});
    strip->registerCell<GalleryPhotoCell>("PhotoCell");
    // The section number is ignored; the count is 7 photos * 2 rounds = 14.
    strip->dataSource().numberOfItems = [](int) {
        return int(std::size(stockPhotos)) * stripRounds;
    };
    strip->dataSource().cellForItem = [](CollectionView& view, IndexPath indexPath) {
        // The cast holds because "PhotoCell" is registered above with GalleryPhotoCell; another
        // class under that identifier would make it invalid.
        auto* cell =
            static_cast<GalleryPhotoCell*>(view.dequeueReusableCell("PhotoCell", indexPath));
        // A cell may have shown another photo before, so picture and title are both set again from
        // the item: item 8 gives "stock_aurora_valley" and "Aurora valley".
        const char* name = stockPhotoAt(indexPath.item);
        cell->configure(name, titleOfStockPhoto(name));
        return cell;
    };
    auto* status = outlet<Label>("gestureLabel");
    strip->delegate().didSelect = [status](IndexPath indexPath) {
        status->setText("Selected " + titleOfStockPhoto(stockPhotoAt(indexPath.item)));
    };
    strip->reloadData();
    // Follows the reload, so that the item it names is one the strip already has.
    strip->selectItem({0, 0});
}

// Lets the picture be tapped, dragged and zoomed. The transform in the picture's ViewLayer is the
// only record of position and zoom: pan changes the translation and passes the scale through,
// pinch does the reverse, so neither undoes the other. No limit is put on either.
void GalleryController::connectGestures() {
    auto* picture = outlet<ImageView>("pictureView");
    auto* status = outlet<Label>("gestureLabel");
    new TapGestureRecognizer(picture, [status](GestureRecognizer&) { status->setText("Tap"); });
    new PanGestureRecognizer(picture, [picture, status](GestureRecognizer& g) {
        auto& pan = static_cast<PanGestureRecognizer&>(g);
        const QPointF t = pan.translationInView();
        ViewLayer& layer = ViewLayer::of(picture);
        // Adds the latest movement to the stored one: at (10, 0) a step of (5, 2) leads to (15,
        // 2).
        layer.setTransform(layer.translation() + t, layer.scale());
        // Zeroes the recognizer, so the next call reports only the movement since this one.
        // Without it, readings of 5 and then 8 would move the picture by 13 instead of 8.
        pan.setTranslation({0, 0});
        status->setText(
            QStringLiteral("Pan %1, %2").arg(layer.translation().x()).arg(layer.translation().y()));
    });
    new PinchGestureRecognizer(picture, [picture, status](GestureRecognizer& g) {
        auto& pinch = static_cast<PinchGestureRecognizer&>(g);
        ViewLayer& layer = ViewLayer::of(picture);
        // Scales multiply where translations add: a picture at 1.5 pinched by 1.2 ends at 1.8,
        // shown as "Zoom 1.80". The neutral value to reset to is therefore 1, not 0.
        const QPointF s = layer.scale() * pinch.scale();
        layer.setTransform(layer.translation(), s);
        pinch.setScale(1);
        status->setText(QStringLiteral("Zoom %1").arg(s.x(), 0, 'f', 2));
    });
}

// Shows the alert style with a cancelling and a destructive action. Delete only raises a toast;
// the picture on the screen stays.
void GalleryController::showAlert() {
    auto alert = std::make_shared<AlertController>("Delete this blend?",
                                                   "The picture stays in your photo library.",
                                                   AlertController::Style::Alert);
    alert->addAction({"Cancel", AlertController::Action::Style::Cancel, {}});
    alert->addAction(
        {"Delete", AlertController::Action::Style::Destructive, [] { Toast::show("Deleted"); }});
    present(alert, true);
}

void GalleryController::showActionSheet() {
    auto sheet = std::make_shared<AlertController>("", "Choose a source",
                                                   AlertController::Style::ActionSheet);
    sheet->addAction({"Photos", {}, [] { Toast::show("Photos"); }});
    sheet->addAction({"Videos", {}, [] { Toast::show("Videos"); }});
    sheet->addAction({"Cancel", AlertController::Action::Style::Cancel, {}});
    // The popover points at the button, whose rectangle is converted to window coordinates first.
    // A 120 x 40 button with its corner at (20, 300) in the window gives (20, 300, 120, 40).
    auto* anchor = outlet<Button>("sheetButton");
    sheet->setPopoverSourceRect(
        QRectF(anchor->mapTo(anchor->window(), QPoint(0, 0)), anchor->size()));
    present(sheet, true);
}

void GalleryController::showProgress() {
    ProgressOverlay::show("Please Wait...");
    // The delay stands for the work, as nothing runs meanwhile. The callback captures nothing of
    // the controller, so it can still run after the gallery has closed.
    mainQueue().after(progressSeconds, [] { ProgressOverlay::dismiss(); });
}

void GalleryController::showSheet() {
    // The scene is found by the identifier registered in registerMainStoryboard; if no controller
    // comes back, the button does nothing.
    if (auto sheet = Storyboard::named("Main").instantiateViewController("SheetDemoController")) {
        // Must be set before present, which reads the style to decide how the sheet covers the
        // gallery.
        sheet->modalPresentationStyle = ModalPresentationStyle::OverCurrentContext;
        present(sheet, true);
    }
}

} // namespace duet::app

namespace duet::app {

void GalleryController::showShareSheet() {
    auto sheet = ShareSheet::forPicture(outlet<ImageView>("pictureView")->image(),
                                        [](const std::string& activity, bool done) {
                                            // With no activity named there is nothing to report,
                                            // so no toast appears; otherwise done chooses between
                                            // the two texts.
                                            if (!activity.empty())
                                                Toast::show(done ? "Shared" : "Not shared");
                                        });
    auto* anchor = outlet<Button>("shareButton");
    sheet->setPopoverSourceRect(
        QRectF(anchor->mapTo(anchor->window(), QPoint(0, 0)), anchor->size()));
    present(sheet, true);
}

void GalleryController::showPicker() {
    auto picker = std::make_shared<ImagePickerController>();
    // The handler uses the picker passed in as p. Capturing the shared pointer instead would make
    // the picker own itself through its own callback and never be freed.
    picker->didFinishPicking = [this](ImagePickerController& p, const PickedMedia& media) {
        outlet<ImageView>("pictureView")->setImage(media.originalImage);
        outlet<Label>("captionLabel")->setText("Your photo, blurred beneath");
        // The blur is drawn from what lies beneath it, so it has to be refreshed after the new
        // image is set.
        outlet<VisualEffectView>("captionBlur")->setNeedsUpdate();
        p.dismiss(true);
    };
    present(picker, true);
}

// A movie picked from the library, then played.
void GalleryController::showMovie() {
    auto picker = std::make_shared<ImagePickerController>();
    picker->mediaTypes = {ImagePickerController::movieType};
    picker->didFinishPicking = [this](ImagePickerController& p, const PickedMedia& media) {
        // Without a URL there is nothing to play; the return comes before dismiss, so the picker
        // stays open.
        if (!media.mediaURL) return;
        // The player is presented from the completion, once the picker is gone, because the
        // gallery cannot present a second controller while the first is up. The path is copied
        // into the capture, as media is only a reference and may not outlive this call.
        p.dismiss(true, [this, movie = *media.mediaURL] {
            present(std::make_shared<GalleryMovieController>(movie), true);
        });
    };
    present(picker, true);
}

void GalleryController::showCrop() {
    auto crop = std::make_shared<GalleryCropController>(outlet<ImageView>("pictureView")->image());
    // Reports the rectangle and leaves the picture uncropped. A square of 600 pixels at (40, 0)
    // reads "Crop 40, 0, 600 x 600 px".
    crop->onDone = [this](QRect rect) {
        outlet<Label>("gestureLabel")
            ->setText(QStringLiteral("Crop %1, %2, %3 x %4 px")
                          .arg(rect.x())
                          .arg(rect.y())
                          .arg(rect.width())
                          .arg(rect.height()));
    };
    present(crop, true);
}

void GalleryController::showFullScreenAd() {
    InterstitialAd::load(
        AdUnitIDs::interstitial(), AdRequest(),
        [this](std::shared_ptr<InterstitialAd> ad, std::optional<Error> error) {
            // A missing ad is the test for failure; the error is optional even then, and without
            // one the text ends after "No ad: ".
            if (!ad) {
                Toast::show(QString::fromStdString("No ad: " + (error ? error->description : "")));
                return;
            }
            // Keeps a reference beyond this callback, so the ad lives on while it is shown. The
            // next ad that loads takes its place.
            fullScreenAd_ = ad;
            ad->present(this);
        });
}

// The gallery scrolls when the window is too short for it (a phone turned sideways).
void GalleryController::viewDidLayoutSubviews() {
    auto* scroll = outlet<ScrollView>("scrollView");
    const QWidget* last = outlet<CollectionView>("photoStrip");
    scroll->setContentSize(
        QSizeF(scroll->width(), last->geometry().bottom() + 1 + contentBottomMargin));
}

void GalleryController::viewDidAppear(bool) {
    loadBanner(view()->width());
}

// Uses the size passed in, since the view may still have its old width while the transition is
// being announced.
void GalleryController::viewWillTransitionToSize(QSizeF size) {
    loadBanner(size.width());
}

// The banner spans the window between the safe area's sides, as ads are sized on the phone.
void GalleryController::loadBanner(double viewWidth) {
    outlet<BannerView>("bannerView")
        ->loadAdaptive(AdUnitIDs::banner(), this, viewWidth,
                       outlet<LayoutConstraint>("bannerViewHeightConst"));
}

} // namespace duet::app
