#include "app/screens/ViewController.h"

#include "ads/AdUnitIDs.h"
#include "ads/AdsConsentManager.h"
#include "ads/InterstitialLoader.h"
#include "app/EditorHandOff.h"
#include "app/FitImage.h"
#include "app/StockPhotoList.h"
#include "app/VideoDisplaySize.h"
#include "app/screens/PhotoColllectionCell.h"
#include "platform/adkit/AdRequest.h"
#include "platform/adkit/AdSize.h"
#include "platform/adkit/InterstitialAd.h"
#include "platform/adkit/MobileAds.h"
#include "platform/base/Console.h"
#include "platform/base/MainQueue.h"
#include "platform/graphics/DeviceProfile.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BannerView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/LibrarySettingsDialog.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PlayerView.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ScreenScroller.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewLayer.h"
#include "tools/screens/CropViewController.h"
#include "tools/screens/SplashBlurController.h"
#include "video/ThumbnailFromVideo.h"

#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QShortcut>
#include <algorithm>
#include <cmath>

namespace duet::app {

namespace {
constexpr int gridPictureWidth = 360, gridPictureHeight = 400;
// About two screenfuls of cells.
constexpr std::size_t prefetchAhead = 24;
// A scan with more files than this to read shows how far it has come.
constexpr int longScanFiles = 100;
constexpr double scanProgressHeight = 2, scanProgressGap = 2;
constexpr double slotPictureSide = 200;
constexpr double gridInsetTopBottom = 10, gridInsetSides = 25, gridSpacing = 10,
                 gridCellShorter = 40;
// The stacked home screen with two rows of the phone's cells: the title, the pair and the
// segments (302 points), two rows and their insets (280), the banner (50) and the phone's
// lower safe area (34).
constexpr double stackedLeastHeight = 302 + 280 + 50 + 34;
// A cell of the two columns of a phone's 390-point grid.
constexpr double phoneGridCellWidth = (390 - 2 * gridInsetSides - gridSpacing) / 2;

// The picker's rules for the two slots' entries: the first slot replaces entry 0 (or
// appends to an empty list); the second replaces entry 1 when there are two, else appends.
template <class T> void putFirst(std::vector<T>& list, T item) {
    if (list.empty())
        list.push_back(std::move(item));
    else
        list[0] = std::move(item);
}
// With [A, B], putting C gives [A, C]; with [A] it also gives [A, C]. The list therefore never
// grows past two entries through this function.
template <class T> void putSecond(std::vector<T>& list, T item) {
    if (list.size() == 2)
        list[1] = std::move(item);
    else
        list.push_back(std::move(item));
}

// The shape of a movie as one number, used to decide whether two movies can be paired: 1920 wide
// by 1080 high gives 0.5625. A missing size or a width that is not above zero gives no ratio,
// which the callers treat as a mismatch and so never divide by zero.
std::optional<double> heightOverWidth(const std::optional<Size>& size) {
    if (!size || !(size->width > 0)) return std::nullopt;
    return size->height / size->width;
}
} // namespace

// The library is held as a plain pointer and not owned, so a library passed in must outlive this
// screen. Null means the shared one, which library() looks up at each call and not here.
ViewController::ViewController(PhotoLibrary* library)
    : duet::ViewController("ViewController"), photos(StockPhotoList::load()), library_(library) {}

PhotoLibrary& ViewController::library() {
    return library_ ? *library_ : PhotoLibrary::shared();
}

// Needs the screen to be owned by a shared_ptr already: shared_from_this throws std::bad_weak_ptr
// otherwise, so this cannot be called from the constructor.
std::shared_ptr<ViewController> ViewController::self() {
    return std::static_pointer_cast<ViewController>(shared_from_this());
}

// --- Loading and appearing ---

// A wide, short window (a phone on its side, a laptop's) puts the pair beside the grid, so
// the grid keeps at least two rows; the banner stays along the bottom.
void ViewController::prepareWideLayout() {
    const QString context = QStringLiteral("ViewController (wide)");
    wideLayout_.add(outlet<QWidget>("titleLabel"), "left=safe+20; width=200; top=safe+4; height=40",
                    context);
    wideLayout_.add(outlet<QWidget>("imageviewContainer"),
                    "left=safe+16; width=340; top=@titleLabel.bottom+8; height=200", context);
    wideLayout_.add(outlet<QWidget>("segmentControl"),
                    "left=@imageviewContainer.right+16; right=safe+114; top=safe+8; height=32",
                    context);
    wideLayout_.add(outlet<QWidget>("collectionView"),
                    "left=@imageviewContainer.right+4; right=safe; top=@segmentControl.bottom+6; "
                    "bottom=@bannerView.top",
                    context);
}

void ViewController::viewDidLayoutSubviews() {
    // Beside the pair the grid needs room for two of the phone's columns.
    constexpr int roomForPairAndGrid = 760;
    // The window's size decides, not the view's: a scrolling view is taller than its window.
    const QSize window = view()->parentWidget() ? view()->parentWidget()->size() : view()->size();
    const bool wide =
        AlternativeAnchors::isWideAndShort(window) && window.width() >= roomForPairAndGrid;
    wideLayout_.use(wide);
    // Stacked in a short window, the screen keeps room for two rows of the grid and scrolls.
    if (!scroller_) scroller_ = ScreenScroller::keepAtLeast(view(), 0);
    scroller_->setLeastHeight(wide ? 0 : stackedLeastHeight);
    placeScanProgress();
}

void ViewController::viewDidLoad() {
    outlet<Button>("doneButton")->hide();
    outlet<Label>("NextLbl")->hide();
    outlet<Button>("privacySettingsButton")->setEnabled(false);
    auto* segments = outlet<SegmentedControl>("segmentControl");
    segments->setTitles({"Photos", "Stock", "Videos"});
    connect(segments, &SegmentedControl::valueChanged, this,
            [this](int index) { segmentAction(index); });
    connect(outlet<Button>("doneButton"), &Button::clicked, this, [this] { doneAction(); });
    connect(outlet<Button>("privacySettingsButton"), &Button::clicked, this,
            [this] { privacySettingsButton(); });
    // The blue "Next" beside the arrow reads as part of the control, so a click on it goes too.
    new TapGestureRecognizer(outlet<Label>("NextLbl"),
                             [this](GestureRecognizer&) { doneAction(); });
    outlet<Label>("NextLbl")->setCursor(Qt::PointingHandCursor);
    new TapGestureRecognizer(outlet<ImageView>("firstimageView"),
                             [this](GestureRecognizer&) { taponfirstImageView(); });
    new TapGestureRecognizer(outlet<ImageView>("secondImageView"),
                             [this](GestureRecognizer&) { taponsecondImageView(); });
    showPlaceholders();
    acceptDropsOnSlots();
    acceptOpenShortcut();
    configureGrid();
    prepareWideLayout();
    // A thin bar in the gap under the segments, shown while a long scan fills the grid.
    scanProgress_ = new QProgressBar(view());
    scanProgress_->setObjectName("scanProgressView");
    scanProgress_->setAccessibleName("Reading the photo library");
    scanProgress_->setTextVisible(false);
    scanProgress_->hide();
    // The ad's picture is decoded with the library's set-up, after the first frame: the
    // screen shows at once and the ad is only needed when the person presses Next. The stock
    // photos are decoded then too, off the main thread, behind the library's first pictures.
    mainQueue().after(librarySetUpDelay, whileAlive<ViewController>([](ViewController& home) {
                          home.loadInterstitial();
                          home.setUpLibrary();
                          StockPhotoList::decodeInBackground(home.photos);
                      }));
    setUpBannerAndConsent();
}

void ViewController::viewDidAppear(bool) {
    if (AdsConsentManager::shared().canRequestAds()) loadBanner();
    // Tells startAds that the view has been on screen, so that it may load the banner itself if
    // consent arrives after this point. If consent was there earlier, the line above has already
    // loaded it.
    isViewDidAppearCalled = true;
}

void ViewController::viewWillTransitionToSize(QSizeF) {
    if (AdsConsentManager::shared().canRequestAds()) loadBanner();
}

void ViewController::setUpLibrary() {
    auto* grid = outlet<CollectionView>("collectionView");
    grid->setBackgroundColor(Qt::transparent);
    grid->setContentInset({gridInsetSides, gridInsetTopBottom, gridInsetSides, gridInsetTopBottom});
    PhotoLibrary& photoLibrary = library();
    const auto fetch = whileAlive<ViewController>([](ViewController& home) { home.showLibrary(); });
    const auto fetchWhenReadable = [fetch](AuthorizationStatus status) {
        if (status == AuthorizationStatus::Authorized || status == AuthorizationStatus::Limited)
            mainQueue().async(fetch);
    };
    switch (photoLibrary.authorizationStatus()) {
    case AuthorizationStatus::NotDetermined:
        photoLibrary.requestAuthorization(fetchWhenReadable);
        break;
    case AuthorizationStatus::Authorized:
    case AuthorizationStatus::Limited: // the folders the person chose
        showLibrary();
        break;
    case AuthorizationStatus::Denied:
        // The desktop has no settings page of the app's: Duet's own settings stand in for it.
        console().line("Photo library access is denied; the photo and video grids stay empty");
        LibrarySettingsDialog::present(photoLibrary, fetch);
        break;
    default:
        break; // restricted: nothing
    }
}

// The grid shows what the index holds at once; the scan runs on the library's queue and
// the grid fills as it goes, so the window answers throughout, however many files there are.
// The index is read for each step on the library's queue, so the main thread never waits
// for the scan's writes.
void ViewController::showLibrary() {
    scanning_ = true;
    fetchAssets();
    // The cells just laid out ask for their pictures ahead of the scan on the library's queue.
    if (wantedRequested_) requestWantedPictures();
    const auto progressed =
        whileAlive<ViewController>([](ViewController& home, const ScanProgress& progress,
                                      std::shared_ptr<IndexedAssets> found) {
            home.scanProgressed(progress, std::move(found));
        });
    PhotoLibrary* photoLibrary = &library();
    photoLibrary->scanInBackground([progressed, photoLibrary](const ScanProgress& progress) {
        std::shared_ptr<IndexedAssets> found;
        if (progress.read > 0 || progress.finished)
            found = std::make_shared<IndexedAssets>(
                IndexedAssets{photoLibrary->indexedAssets(LibraryMediaType::Image),
                              photoLibrary->indexedAssets(LibraryMediaType::Video)});
        mainQueue().async([progressed, progress, found] { progressed(progress, found); });
    });
}

void ViewController::fetchAssets() {
    showAssets({library().indexedAssets(LibraryMediaType::Image),
                library().indexedAssets(LibraryMediaType::Video)});
}

void ViewController::showAssets(IndexedAssets found) {
    imageAsset = std::move(found.images);
    videoAsset = std::move(found.videos);
    prefetchedUpTo_ = 0;
    wantedRows_.clear();
    outlet<CollectionView>("collectionView")->reloadData();
    matchNextToPair();
}

void ViewController::scanProgressed(const ScanProgress& progress,
                                    std::shared_ptr<IndexedAssets> found) {
    scanFinished_ = scanFinished_ || progress.finished;
    scanning_ = !progress.finished;
    if (found) showAssets(std::move(*found));
    showScanProgress(progress);
    checkFirstScreenful();
}

void ViewController::whenFirstScreenfulShown(std::function<void()> shown) {
    firstScreenful_ = std::move(shown);
    checkFirstScreenful();
}

void ViewController::checkFirstScreenful() {
    if (!firstScreenful_) return;
    const auto cells = outlet<CollectionView>("collectionView")->visibleCells();
    const bool whole = std::all_of(cells.begin(), cells.end(), [](CollectionViewCell* cell) {
        return static_cast<PhotoColllectionCell*>(cell)->imageView->image() != nullptr;
    });
    if (!whole || (cells.empty() && !scanFinished_)) return;
    mainQueue().async(std::exchange(firstScreenful_, nullptr));
}

void ViewController::showScanProgress(const ScanProgress& progress) {
    if (progress.finished || progress.toRead <= longScanFiles) {
        scanProgress_->hide();
        return;
    }
    scanProgress_->setRange(0, progress.toRead);
    scanProgress_->setValue(progress.read);
    placeScanProgress();
    scanProgress_->show();
    scanProgress_->raise();
}

void ViewController::placeScanProgress() {
    if (!scanProgress_) return;
    const QRect segments = outlet<SegmentedControl>("segmentControl")->geometry();
    scanProgress_->setGeometry(segments.left(), segments.bottom() + 1 + int(scanProgressGap),
                               segments.width(), int(scanProgressHeight));
}

const FetchResult* ViewController::shownAssets() const {
    switch (categorySelection) {
    case PhotoCategory::photo:
        return imageAsset ? &*imageAsset : nullptr;
    case PhotoCategory::video:
        return videoAsset ? &*videoAsset : nullptr;
    case PhotoCategory::unsplash:
        break;
    }
    return nullptr;
}

// A cell shows its picture when the thumbnail cache has it; otherwise the picture is made
// off the main thread and the cell is drawn again when it comes.
void ViewController::configureCell(PhotoColllectionCell& cell, const FetchResult& assets,
                                   std::size_t row) {
    const LibraryAsset& asset = assets[row];
    ImagePtr picture = library().cachedImageIfAny(asset, {gridPictureWidth, gridPictureHeight},
                                                  ImageContentMode::AspectFill);
    cell.imageView->setImage(picture);
    if (!picture) wantPicture(row);
    cell.imageView->setAccessibleName(gridItemName(row));
    cell.playImageView->setVisible(categorySelection == PhotoCategory::video);
}

void ViewController::wantPicture(std::size_t row) {
    wantedRows_.insert(row);
    if (std::exchange(wantedRequested_, true)) return;
    mainQueue().async(
        whileAlive<ViewController>([](ViewController& home) { home.requestWantedPictures(); }));
}

// The pictures of the cells laid out this turn, made together on every core.
void ViewController::requestWantedPictures() {
    wantedRequested_ = false;
    const FetchResult* assets = shownAssets();
    std::vector<LibraryAsset> batch;
    for (std::size_t row : wantedRows_)
        if (assets && row < assets->count()) batch.push_back((*assets)[row]);
    wantedRows_.clear();
    if (batch.empty()) return;
    PhotoLibrary* photoLibrary = &library();
    const auto arrived = whileAlive<ViewController>(
        [](ViewController& home, const std::vector<std::string>& identifiers) {
            home.picturesArrived(identifiers);
        });
    photoLibrary->queue().async([photoLibrary, batch = std::move(batch), arrived] {
        photoLibrary->cacheImages(batch, {gridPictureWidth, gridPictureHeight},
                                  ImageContentMode::AspectFill);
        std::vector<std::string> identifiers;
        for (const auto& asset : batch)
            identifiers.push_back(asset.localIdentifier);
        mainQueue().async(
            [arrived, identifiers = std::move(identifiers)] { arrived(identifiers); });
    });
}

// Only the cells still showing those assets are drawn again; a picture that could not be
// made leaves its cell empty (selecting it says why).
void ViewController::picturesArrived(const std::vector<std::string>& identifiers) {
    const FetchResult* assets = shownAssets();
    auto* grid = outlet<CollectionView>("collectionView");
    if (!assets) return;
    const std::set<std::string> arrived(identifiers.begin(), identifiers.end());
    std::vector<IndexPath> paths;
    for (CollectionViewCell* cell : grid->visibleCells()) {
        const IndexPath path = cell->indexPath();
        const std::size_t row = std::size_t(path.item);
        if (row >= assets->count() || !arrived.count((*assets)[row].localIdentifier)) continue;
        if (library().cachedImageIfAny((*assets)[row], {gridPictureWidth, gridPictureHeight},
                                       ImageContentMode::AspectFill))
            paths.push_back(path);
    }
    if (!paths.empty()) grid->reloadItems(paths);
    checkFirstScreenful();
}

// The grid's cells take their pictures from the thumbnail cache; the library's queue makes
// them ahead of the scroll, so the cells scrolled to find them there instead of waiting.
void ViewController::prefetchFrom(int row) {
    // While a scan fills the grid, the rows ahead are still moving (newer photos come in
    // above them): only the visible cells' pictures are made until it is done.
    if (scanning_) return;
    const FetchResult* assets = shownAssets();
    if (!assets) return;
    const std::size_t end = std::min(assets->count(), std::size_t(row) + prefetchAhead);
    if (end <= prefetchedUpTo_) return;
    std::vector<LibraryAsset> batch(
        assets->begin() + std::ptrdiff_t(std::max<std::size_t>(prefetchedUpTo_, std::size_t(row))),
        assets->begin() + std::ptrdiff_t(end));
    prefetchedUpTo_ = end;
    // Asked for once this turn is over, so the visible cells' own pictures go first.
    mainQueue().async(whileAlive<ViewController>([batch = std::move(batch)](ViewController& home) {
        PhotoLibrary* photoLibrary = &home.library();
        photoLibrary->queue().async([photoLibrary, batch] {
            photoLibrary->cacheImages(batch, {gridPictureWidth, gridPictureHeight},
                                      ImageContentMode::AspectFill);
        });
    }));
}

// --- Ads and consent ---

void ViewController::loadInterstitial() {
    // Asked for once: at set-up when consent already allows ads, else once consent is given.
    if (isInterstitialRequested) return;
    if (!AdsConsentManager::shared().canRequestAds()) return;
    // Set before the load starts, so a second call while the ad is on its way does not ask for
    // another. openEditor clears it once the ad has had its turn.
    isInterstitialRequested = true;
    InterstitialLoader::load(
        whileAlive<ViewController>([](ViewController& home, std::shared_ptr<InterstitialAd> ad) {
            home.interstitial = ad;
            // The delegate calls are what lead from the ad to the editor: both its dismissal and a
            // failure to present end in openEditor. Without the delegate, a press on Next would
            // stop at the ad.
            ad->setFullScreenContentDelegate(
                std::static_pointer_cast<FullScreenContentDelegate>(home.self()));
        }));
}

void ViewController::setUpBannerAndConsent() {
    auto* banner = outlet<BannerView>("bannerView");
    banner->setAdUnitID(AdUnitIDs::banner());
    banner->setRootViewController(this);
    AdsConsentManager::shared().gatherConsent(
        this, whileAlive<ViewController>([](ViewController& home, std::optional<Error> error) {
            if (error) console().line("Error: " + error->description);
            home.applyAdsConsent();
            home.outlet<Button>("privacySettingsButton")
                ->setEnabled(AdsConsentManager::shared().isPrivacyOptionsRequired());
        }));
    if (AdsConsentManager::shared().canRequestAds()) startAds();
}

void ViewController::startAds() {
    mainQueue().async(whileAlive<ViewController>([](ViewController& home) {
        // Tested inside the queued task and not before queuing: two calls may both be queued, and
        // the second finds the flag set when its turn comes.
        if (home.isAdsStartCalled) return;
        home.isAdsStartCalled = true;
        MobileAds::shared().start();
        // Before the first appearance the banner is left to viewDidAppear, because loadBanner
        // takes its width from the view.
        if (home.isViewDidAppearCalled) home.loadBanner();
        home.loadInterstitial();
    }));
}

// Consent takes effect at once, both ways: refused, the loaded ads go (the banner empties
// and Next shows no ad); given, ads start, or load again when they had started before.
void ViewController::applyAdsConsent() {
    if (!AdsConsentManager::shared().canRequestAds()) {
        outlet<BannerView>("bannerView")->removeAd();
        interstitial.reset();
        isInterstitialRequested = false;
        return;
    }
    if (!isAdsStartCalled) return startAds();
    if (isViewDidAppearCalled) loadBanner();
    loadInterstitial();
}

void ViewController::loadBanner() {
    const QMarginsF safe = safeAreaInsets();
    // The banner spans what lies between the safe areas: a view 844 wide with 47 on each side
    // gives 750. The height belonging to that width goes into the constraint, so the layout makes
    // room for the banner before the request is sent.
    const double width = view()->width() - safe.left() - safe.right();
    const AdSize size = AdSize::currentOrientationAnchoredAdaptiveBanner(width);
    auto* banner = outlet<BannerView>("bannerView");
    banner->setAdSize(size);
    outlet<LayoutConstraint>("bannerViewHeightConst")->setConstant(size.height);
    banner->load(AdRequest());
}

void ViewController::privacySettingsButton() {
    AdsConsentManager::shared().presentPrivacyOptionsForm(
        this, whileAlive<ViewController>([](ViewController& home, std::optional<Error> error) {
            if (!error) return home.applyAdsConsent();
            auto alert = std::make_shared<AlertController>(
                error->description, "Please try again later.", AlertController::Style::Alert);
            alert->addAction({"OK", AlertController::Action::Style::Cancel, {}});
            home.present(alert, true);
        }));
}

// --- The grid ---

void ViewController::configureGrid() {
    auto* grid = outlet<CollectionView>("collectionView");
    grid->registerCell<PhotoColllectionCell>("PhotoCell");
    grid->dataSource().numberOfItems = [this](int) -> int {
        switch (categorySelection) {
        case PhotoCategory::photo:
            return imageAsset ? int(imageAsset->count()) : 0;
        case PhotoCategory::video:
            return videoAsset ? int(videoAsset->count()) : 0;
        case PhotoCategory::unsplash:
            return int(photos.size());
        }
        return 0;
    };
    grid->dataSource().cellForItem = [this](CollectionView& view,
                                            IndexPath path) -> CollectionViewCell* {
        auto* cell =
            static_cast<PhotoColllectionCell*>(view.dequeueReusableCell("PhotoCell", path));
        const std::size_t row = std::size_t(path.item);
        if (categorySelection == PhotoCategory::unsplash) {
            cell->unsplashphoto = photos[row];
            cell->imageView->setImage(photos[row].image);
            cell->imageView->setAccessibleName(gridItemName(row));
            cell->playImageView->hide();
        } else if (const FetchResult* assets = shownAssets()) {
            configureCell(*cell, *assets, row);
        }
        return cell;
    };
    // Two columns on the phone; a wider grid gains columns of the phone's cells.
    grid->delegate().sizeForItem = [grid](IndexPath) {
        const QMarginsF inset = grid->contentInset();
        const double w = std::min(phoneGridCellWidth,
                                  (grid->width() - inset.left() - inset.right() - gridSpacing) / 2);
        return QSizeF(w, w - gridCellShorter);
    };
    grid->delegate().minimumInteritemSpacing = [](int) { return gridSpacing; };
    grid->delegate().minimumLineSpacing = [](int) { return gridSpacing; };
    grid->delegate().didSelect = [this](IndexPath path) { didSelectItem(path.item); };
    grid->delegate().willDisplay = [this](CollectionViewCell&, IndexPath path) {
        prefetchFrom(path.item + 1);
    };
}

// Half the height of a stock photo, so a picture 800 high answers 400. Library categories, rows
// past the end and entries with no image answer 0.
double ViewController::heightForPhotoAtIndexPath(CollectionView&, IndexPath indexPath) {
    if (categorySelection != PhotoCategory::unsplash) return 0;
    const std::size_t row = std::size_t(indexPath.item);
    return row < photos.size() && photos[row].image ? photos[row].image->size().height / 2 : 0;
}

// Library pictures come synchronously, aspect fill; the library's thumbnail cache keeps
// them cheap after the first time.
ImagePtr ViewController::requestPicture(const LibraryAsset& asset, double width, double height) {
    ImageRequestOptions options;
    // The handler below writes to a local variable through a reference, so it must have run before
    // requestImage returns. An asynchronous request would write to it after this function had
    // ended.
    options.synchronous = true;
    options.deliveryMode = ImageRequestOptions::DeliveryMode::HighQualityFormat;
    options.networkAccessAllowed = true;
    ImagePtr picture;
    library().requestImage(asset, {int(std::lround(width)), int(std::lround(height))},
                           ImageContentMode::AspectFill, options,
                           [&picture](ImagePtr p) { picture = std::move(p); });
    return picture;
}

// The editor saves at the photo's own resolution, so it is handed the whole photo; it works
// on a copy reduced to its canvas itself.
ImagePtr ViewController::fullSizePicture(const LibraryAsset& asset) {
    if (asset.pixelWidth <= 0 || asset.pixelHeight <= 0)
        return requestPicture(asset, view()->width(), view()->height());
    return requestPicture(asset, asset.pixelWidth, asset.pixelHeight);
}

// --- Slots ---

ImagePtr ViewController::slotImage(int tag) {
    return outlet<ImageView>(tag == firstSlotTag ? "firstimageView" : "secondImageView")->image();
}

void ViewController::showInSlot(int tag, ImagePtr picture) {
    auto* container = outlet<QWidget>("imageviewContainer");
    for (auto* slot : container->findChildren<ImageView*>()) {
        if (ViewLayer::of(slot).tag() == tag) slot->setImage(picture);
    }
    // An emptied slot is heard by its own name again.
    if (picture == Image::named("ic_photobackground") ||
        picture == Image::named("ic_photoforeground"))
        nameSlot(tag, {});
}

void ViewController::nameSlot(int tag, const QString& holds) {
    auto* slot = outlet<ImageView>(tag == firstSlotTag ? "firstimageView" : "secondImageView");
    if (!slot->property("emptyName").isValid())
        slot->setProperty("emptyName", slot->accessibleName());
    const QString empty = slot->property("emptyName").toString();
    slot->setAccessibleName(holds.isEmpty() ? empty : empty + ": " + holds);
}

QString ViewController::gridItemName(std::size_t row) const {
    if (categorySelection == PhotoCategory::unsplash)
        return QStringLiteral("Stock photo %1").arg(row + 1);
    const auto& assets = categorySelection == PhotoCategory::photo ? imageAsset : videoAsset;
    return assets && row < assets->count() ? ImagePickerController::spokenName((*assets)[row])
                                           : QString();
}

void ViewController::showPlaceholders() {
    showInSlot(firstSlotTag, Image::named("ic_photobackground"));
    showInSlot(secondSlotTag, Image::named("ic_photoforeground"));
}

// Both slots are filled: they line up and Next appears.
void ViewController::completePair(double seconds) {
    outlet<LayoutConstraint>("secondImgvcenterConstraints")->setConstant(0);
    revealNext(seconds);
}

// Next stands for a complete pair of the current segment's items: it goes as soon as the
// pair breaks (a slot emptied by a replace, a pick that drops one, a crop cancelled, a
// segment without its pair) and comes back once both slots are filled.
bool ViewController::hasPair() const {
    return categorySelection == PhotoCategory::video ? currentvideourlArr.size() == 2
                                                     : imageArr.size() == 2;
}

void ViewController::matchNextToPair() {
    const bool pair = hasPair();
    outlet<Button>("doneButton")->setVisible(pair);
    outlet<Label>("NextLbl")->setVisible(pair);
}

void ViewController::revealNext(double seconds) {
    if (!hasPair()) return matchNextToPair();
    auto* done = outlet<Button>("doneButton");
    auto* next = outlet<Label>("NextLbl");
    ViewAnimation::transition(done, seconds, true, [done, next] {
        done->show();
        next->show();
    });
}

// --- Segments ---

void ViewController::segmentAction(int index) {
    currentsegmentIndex = index;
    outlet<QWidget>("playbgimgView")->hide();
    outlet<QWidget>("playforebgimgView")->hide();
    if (index == 2) {
        categorySelection = PhotoCategory::video;
        outlet<QWidget>("playbgimgView")->show();
        outlet<QWidget>("playforebgimgView")->show();
        showPlaceholders();
        assetCount = currentvideourlArr.empty() ? 0 : 1;
        for (std::size_t i = 0; i < currentvideourlArr.size() && i < 2; ++i)
            showInSlot(i == 0 ? firstSlotTag : secondSlotTag,
                       thumbnailFromVideo(currentvideourlArr[i], MediaTime::zero()));
    } else {
        categorySelection = index == 0 ? PhotoCategory::photo : PhotoCategory::unsplash;
        showPlaceholders();
        assetCount = imageArr.empty() ? 0 : 1;
        for (std::size_t i = 0; i < imageArr.size() && i < 2; ++i)
            showInSlot(i == 0 ? firstSlotTag : secondSlotTag, imageArr[i]);
    }
    prefetchedUpTo_ = 0;
    wantedRows_.clear();
    outlet<CollectionView>("collectionView")->reloadData();
    matchNextToPair();
}

// --- Grid selection ---

void ViewController::didSelectItem(int row) {
    if (!libraryPictureUsable(row)) return;
    if (imageArr.size() == 2) imageArr.pop_back();
    if (currentvideourlArr.size() == 2) currentvideourlArr.pop_back();
    // A video's file comes later, or goes through the crop first: until then there is no
    // pair, and Next waits for it.
    matchNextToPair();
    nameSlot(assetCount == 0 ? firstSlotTag : secondSlotTag, gridItemName(std::size_t(row)));
    switch (categorySelection) {
    case PhotoCategory::photo:
        selectPhoto(row);
        break;
    case PhotoCategory::video:
        selectVideo(row);
        break;
    case PhotoCategory::unsplash:
        selectStockPhoto(row);
        break;
    }
    if (assetCount == 2) {
        assetCount = 1;
        completePair(nextRevealSeconds);
    }
}

// A library photo whose picture cannot be made (damaged since the scan) fills no slot and
// takes nothing from the selection; the console names it. Its slot-size picture, made here,
// is the one the selection then finds in the cache.
bool ViewController::libraryPictureUsable(int row) {
    // True here means that there is nothing to check: stock photos and videos are not tested, and
    // a row outside the list is turned away later by selectPhoto itself.
    if (categorySelection != PhotoCategory::photo || !imageAsset ||
        std::size_t(row) >= imageAsset->count())
        return true;
    const LibraryAsset& asset = (*imageAsset)[std::size_t(row)];
    const int side = int(slotPictureSide);
    auto made = library().imageNow(asset, {side, side}, ImageContentMode::AspectFill);
    if (made) return true;
    console().line("Skipping library item " + asset.filePath.string() + ": " +
                   made.error().description);
    return false;
}

void ViewController::selectPhoto(int row) {
    if (!imageAsset || std::size_t(row) >= imageAsset->count()) return;
    const LibraryAsset& asset = (*imageAsset)[std::size_t(row)];
    const bool first = assetCount == 0;
    showInSlot(first ? firstSlotTag : secondSlotTag,
               requestPicture(asset, slotPictureSide, slotPictureSide));
    assetCount += 1;
    if (ImagePtr big = fullSizePicture(asset))
        imageArr.insert(imageArr.begin() +
                            std::ptrdiff_t(first ? 0 : std::min<std::size_t>(1, imageArr.size())),
                        big);
}

void ViewController::selectStockPhoto(int row) {
    if (std::size_t(row) >= photos.size()) return;
    const ImagePtr& picture = photos[std::size_t(row)].image;
    const bool first = assetCount == 0;
    // The slot shows a scaled copy, while the full picture from the stock list goes into imageArr.
    // Here the image is at hand, so no library request is made.
    showInSlot(first ? firstSlotTag : secondSlotTag,
               fitImage(picture, slotPictureSide, slotPictureSide, DeviceProfile::current().scale));
    imageArr.insert(imageArr.begin() +
                        std::ptrdiff_t(first ? 0 : std::min<std::size_t>(1, imageArr.size())),
                    picture);
    assetCount += 1;
}

void ViewController::selectVideo(int row) {
    if (!videoAsset || std::size_t(row) >= videoAsset->count()) return;
    // Copied, because the file arrives later and a new fetch may have replaced videoAsset by then.
    const LibraryAsset asset = (*videoAsset)[std::size_t(row)];
    const bool first = assetCount == 0;
    if (first)
        showInSlot(firstSlotTag, requestPicture(asset, slotPictureSide, slotPictureSide));
    else
        currenttag = secondSlotTag;
    assetCount += 1;
    // The file comes on the library's queue; it is taken on the main queue.
    const auto take = whileAlive<ViewController>(
        [row, first](ViewController& home, const std::filesystem::path& url) {
            home.takeVideoFile(url, row, first);
        });
    // The request outlives this call, so the row and the slot decision travel with the callback.
    // By the time the file arrives assetCount has moved on and could no longer tell a first pick
    // from a second.
    library().requestVideoFile(asset, [take](Result<std::filesystem::path> file) {
        if (!file)
            return console().line("The video's file could not be had: " + file.error().description);
        mainQueue().async([take, url = file.value()] { take(url); });
    });
}

void ViewController::takeVideoFile(const std::filesystem::path& url, int row, bool first) {
    const auto size = videoDisplaySize(url);
    const std::optional<double> ratio = heightOverWidth(size);
    if (first) {
        currentaspectRatio = ratio;
        currentVideoSize = size;
        currentvideourlArr.insert(currentvideourlArr.begin(), url);
    } else {
        if (!currentaspectRatio || !ratio || *currentaspectRatio != *ratio)
            return openVideoCrop(url);
        currentvideourlArr.push_back(url);
        if (videoAsset && std::size_t(row) < videoAsset->count())
            showInSlot(secondSlotTag, requestPicture((*videoAsset)[std::size_t(row)],
                                                     slotPictureSide, slotPictureSide));
    }
    if (currentvideourlArr.size() == 2) revealNext(nextRevealSeconds);
}

// --- The system picker ---

void ViewController::taponfirstImageView() {
    // Remembered now because the picker answers much later, and takePickedPhoto and
    // takePickedVideo learn from this tag which slot was tapped.
    currenttag = firstSlotTag;
    openPicker(false);
}

void ViewController::taponsecondImageView() {
    currenttag = secondSlotTag;
    openPicker(true);
}

void ViewController::openPicker(bool secondSlot) {
    auto picker = std::make_shared<ImagePickerController>(library_);
    if (currentsegmentIndex == 2) picker->mediaTypes = {ImagePickerController::movieType};
    if (secondSlot || currentsegmentIndex == 2)
        picker->modalPresentationStyle = ModalPresentationStyle::OverCurrentContext;
    picker->didFinishPicking = [this](ImagePickerController& p, const PickedMedia& media) {
        imagePickerDidFinish(p, media);
    };
    present(picker, true);
}

void ViewController::imagePickerDidFinish(ImagePickerController& picker, const PickedMedia& media) {
    if (media.mediaType == ImagePickerController::movieType) {
        if (!media.mediaURL) return;
        // The movie is taken in the dismissal's completion, once the picker is out of the way,
        // because takePickedVideo may present the crop screen.
        picker.dismiss(true,
                       whileAlive<ViewController>([url = *media.mediaURL](ViewController& home) {
                           home.takePickedVideo(url);
                       }));
        return;
    }
    // takePickedPhoto shows libImage in the slot, so each caller has to set it first;
    // fillSlotWithFile does the same.
    libImage = fitImage(media.originalImage, slotPictureSide, slotPictureSide,
                        DeviceProfile::current().scale);
    picker.dismiss(
        true, whileAlive<ViewController>([picture = media.originalImage](ViewController& home) {
            home.takePickedPhoto(picture);
        }));
}

void ViewController::takePickedPhoto(ImagePtr picture) {
    // The picked photo goes to the editor whole, as a library photo does.
    if (!picture || picture->size().isEmpty()) return;
    ImagePtr big = std::move(picture);
    nameSlot(currenttag, "Photo");
    if (currenttag == firstSlotTag) {
        showInSlot(firstSlotTag, libImage);
        putFirst(imageArr, big);
        assetCount = 1;
    } else {
        showInSlot(secondSlotTag, libImage);
        putSecond(imageArr, big);
    }
    if (imageArr.size() == 2) completePair(nextRevealSeconds);
}

void ViewController::takePickedVideo(const std::filesystem::path& url) {
    const ImagePtr frame = thumbnailFromVideo(url, MediaTime::zero());
    nameSlot(currenttag, "Video");
    const auto size = videoDisplaySize(url);
    const std::optional<double> ratio = heightOverWidth(size);
    if (currenttag == firstSlotTag) {
        showInSlot(firstSlotTag, frame);
        currentaspectRatio = ratio;
        currentVideoSize = size;
        putFirst(currentvideourlArr, url);
        assetCount = 1;
    } else {
        showInSlot(secondSlotTag, frame);
        if (!currentaspectRatio || !ratio || *currentaspectRatio != *ratio)
            return openVideoCrop(url);
        putSecond(currentvideourlArr, url);
    }
    if (currentvideourlArr.size() == 2) completePair(nextRevealAfterPickedVideo);
}

// --- The screens it opens ---

void ViewController::openVideoCrop(const std::filesystem::path& url) {
    auto crop = Storyboard::named("Main").instantiateViewController("VideoCropController");
    // One test covers two cases: dynamic_cast of a null pointer gives null, so a screen that could
    // not be made and one that is no VideoCropInput both end at the return.
    auto* input = dynamic_cast<VideoCropInput*>(crop.get());
    if (!input) return;
    input->setVideo(url, currentaspectRatio, currentVideoSize, currenttag);
    input->setCropDelegate(std::static_pointer_cast<DidfinishWithImageProtocol>(self()));
    present(crop, true);
}

void ViewController::doneAction() {
    // Next opens the editor only with a pair: without one, an ad would be all it showed.
    if (!hasPair()) {
        console().line("Next needs both slots filled");
        return matchNextToPair();
    }
    if (interstitial) {
        interstitial->present(this);
        return;
    }
    openEditor();
}

void ViewController::adDidDismissFullScreenContent(InterstitialAd&) {
    openEditor();
}

void ViewController::didFailToPresentFullScreenContentWithError(InterstitialAd&, const Error&) {
    openEditor();
}

void ViewController::openEditor() {
    // An interstitial serves for one press of Next. It is dropped and the request flag cleared, so
    // that loadInterstitial at the end can fetch one for the next time.
    interstitial.reset();
    isInterstitialRequested = false;
    const bool video = categorySelection == PhotoCategory::video;
    auto editor = Storyboard::named("Main").instantiateViewController(
        video ? "BlendViewController" : "ImageEffectViewController");
    if (!editor) return;
    const auto replacer = std::static_pointer_cast<ImageEffectReplaceProtocol>(self());
    if (video) {
        auto* input = dynamic_cast<VideoEditorInput*>(editor.get());
        const ImagePtr first = slotImage(firstSlotTag), second = slotImage(secondSlotTag);
        // The video editor needs two files and a picture for each, the latter read back from the
        // slots. If anything is lacking, nothing is presented and this screen stays as it is.
        if (!input || currentvideourlArr.size() < 2 || !first || !second) return;
        input->setVideoURLs(currentvideourlArr);
        input->setThumbnails({first, second});
        input->setReplaceDelegate(replacer);
    } else {
        auto* input = dynamic_cast<PhotoEditorInput*>(editor.get());
        if (!input || imageArr.size() < 2) return;
        input->setImages(imageArr);
        input->setReplaceDelegate(replacer);
    }
    editor->modalPresentationStyle = ModalPresentationStyle::OverCurrentContext;
    present(editor, true);
    loadInterstitial();
}

// --- What comes back ---

void ViewController::replaceItem(int slot, bool isPhoto) {
    // The slot is emptied before the editor is dismissed, so this screen already shows its new
    // state when it comes back into view.
    clearSlot(slot, isPhoto);
    dismiss(true);
}

void ViewController::clearSlot(int slot, bool isPhoto) {
    if (isPhoto) {
        if (slot == 2) {
            showPlaceholders();
            assetCount = 0;
            imageArr.clear();
        } else if (slot == 0) {
            showInSlot(firstSlotTag, Image::named("ic_photobackground"));
            if (!imageArr.empty()) imageArr.erase(imageArr.begin());
            assetCount = 0;
        } else if (slot == 1) {
            showInSlot(secondSlotTag, Image::named("ic_photoforeground"));
            if (imageArr.size() > 1) imageArr.erase(imageArr.begin() + 1);
            assetCount = 1;
        }
    } else {
        categorySelection = PhotoCategory::video;
        outlet<QWidget>("playbgimgView")->show();
        outlet<QWidget>("playforebgimgView")->show();
        if (slot == 0) {
            if (!currentvideourlArr.empty()) currentvideourlArr.erase(currentvideourlArr.begin());
            assetCount = 0;
            showInSlot(firstSlotTag, Image::named("ic_photobackground"));
        } else if (slot == 1) {
            assetCount += 1;
            showInSlot(secondSlotTag, Image::named("ic_photoforeground"));
            if (currentvideourlArr.size() > 1)
                currentvideourlArr.erase(currentvideourlArr.begin() + 1);
        }
    }
    matchNextToPair();
}

void ViewController::didFinishWithImage(ImagePtr image, int tag) {
    // The tag comes back from the crop and says which slot to refresh. The list entry is replaced
    // too, so the editor receives the cropped picture and not just the slot.
    showInSlot(tag, image);
    if (tag == firstSlotTag)
        putFirst(imageArr, image);
    else if (tag == secondSlotTag)
        putSecond(imageArr, image);
    if (imageArr.size() == 2) {
        outlet<LayoutConstraint>("secondImgvcenterConstraints")->setConstant(0);
        auto* done = outlet<Button>("doneButton");
        auto* next = outlet<Label>("NextLbl");
        // Starts the button half transparent; the transition's block takes it to full opacity, so
        // Next fades in from there.
        ViewLayer::of(done).setAlpha(0.5);
        ViewAnimation::transition(done, nextRevealAfterCrop, false, [done, next] {
            ViewLayer::of(done).setAlpha(1.0);
            done->show();
            next->show();
        });
    }
    dismiss(true);
}

void ViewController::didFinishWithVideo(const std::filesystem::path& url) {
    // The cropped movie takes the second place: [A, B] is cut to [A] and becomes [A, C], while a
    // lone [A] simply gains C. With an empty list it lands at position 0, as the insert position
    // is capped by the list's size.
    if (currentvideourlArr.size() == 2) currentvideourlArr.pop_back();
    const ImagePtr frame = thumbnailFromVideo(url, MediaTime::zero());
    // A missing frame is reported but does not stop the hand-back: the movie still enters the list
    // and the screens still close.
    if (!frame)
        console().line(
            "*** Error generating thumbnail: the cropped video has no frame at its start");
    showInSlot(secondSlotTag, frame);
    currentvideourlArr.insert(currentvideourlArr.begin() + std::ptrdiff_t(std::min<std::size_t>(
                                                               1, currentvideourlArr.size())),
                              url);
    if (currentvideourlArr.size() == 2) {
        assetCount = 1;
        completePair(nextRevealSeconds);
    }
    ProgressOverlay::dismiss();
    dismiss(true);
}

// --- Beyond the phone: files dropped on a slot or named on the command line ---

// A picture decoder is asked first: movie readers open still pictures too.
bool ViewController::fillSlotWithFile(int tag, const std::filesystem::path& file) {
    currenttag = tag;
    auto picture = Image::fromFile(file);
    if (picture) {
        if (currentsegmentIndex == 2) switchToSegment(0);
        libImage = fitImage(picture.value(), slotPictureSide, slotPictureSide,
                            DeviceProfile::current().scale);
        takePickedPhoto(picture.value());
        nameSlot(tag, QString::fromStdString("Photo, " + file.filename().string()));
        return true;
    }
    if (videoDisplaySize(file)) {
        if (currentsegmentIndex != 2) switchToSegment(2);
        takePickedVideo(file);
        nameSlot(tag, QString::fromStdString("Video, " + file.filename().string()));
        return true;
    }
    console().line("Cannot use " + file.string() + ": neither a picture nor a movie (" +
                   picture.error().description + ")");
    return false;
}

void ViewController::openFiles(const std::vector<std::filesystem::path>& files) {
    for (std::size_t i = 2; i < files.size(); ++i)
        console().line("Duet blends two files at a time; not opening " + files[i].string());
    if (files.size() >= 2) {
        fillSlotWithFile(firstSlotTag, files[0]);
        fillSlotWithFile(secondSlotTag, files[1]);
    } else if (files.size() == 1) {
        const bool nothingChosen = imageArr.empty() && currentvideourlArr.empty();
        fillSlotWithFile(nothingChosen ? firstSlotTag : secondSlotTag, files[0]);
    }
}

namespace {

std::vector<std::filesystem::path> chooseWithFileDialog(QWidget* parent) {
    const QStringList names = QFileDialog::getOpenFileNames(
        parent, QStringLiteral("Open pictures or movies"), QDir::homePath(),
        QStringLiteral("Pictures and movies (*.jpg *.jpeg *.png *.tif *.tiff *.heic *.webp *.bmp "
                       "*.gif *.mp4 *.mov *.m4v *.avi *.mkv *.webm);;All files (*)"));
    std::vector<std::filesystem::path> files;
    for (const QString& name : names)
        files.emplace_back(name.toStdString());
    return files;
}

} // namespace

// Ctrl+O works while the home screen has the keyboard, which it loses to any screen above.
void ViewController::acceptOpenShortcut() {
    if (!chooseFiles) chooseFiles = chooseWithFileDialog;
    auto* open =
        new QShortcut(QKeySequence::Open, view(), nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(open, &QShortcut::activated, this, [this] {
        if (!presentedViewController()) openFiles(chooseFiles(view()));
    });
}

void ViewController::switchToSegment(int index) {
    outlet<SegmentedControl>("segmentControl")->setSelectedSegmentIndex(index);
    // Called directly, so the slots are repainted by the time this returns and the caller can go
    // on to fill one.
    segmentAction(index);
}

// Dropping picture or movie files from the file manager on a slot fills it as the picker
// would; a filled slot's context menu empties it.
class SlotDropTarget : public QObject {
public:
    // The slot becomes the parent, so Qt deletes this object together with it; that is why
    // acceptDropsOnSlots can create the two without keeping them.
    SlotDropTarget(ImageView* slot, ViewController* home) : QObject(slot), home_(home) {
        slot->setAcceptDrops(true);
        slot->setContextMenuPolicy(Qt::CustomContextMenu);
        slot->installEventFilter(this);
        connect(slot, &QWidget::customContextMenuRequested, this, [this, slot](QPoint at) {
            const int tag = ViewLayer::of(slot).tag();
            const bool filled = home_->isSlotFilled(tag);
            QMenu menu;
            QAction* crop = menu.addAction("Crop…");
            QAction* splash = menu.addAction("Splash blur…");
            QAction* remove = menu.addAction("Remove");
            crop->setEnabled(filled);
            // Splash blur works on imageArr, so it is offered just for photos. Crop handles movies
            // as well.
            splash->setEnabled(filled && home_->categorySelection != PhotoCategory::video);
            remove->setEnabled(filled);
            // exec waits for the person's choice and returns null when the menu is closed without
            // one; null equals none of the three actions, so nothing happens.
            QAction* chosen = menu.exec(slot->mapToGlobal(at));
            if (chosen == crop)
                home_->cropSlot(tag);
            else if (chosen == splash)
                home_->splashBlurSlot(tag);
            else if (chosen == remove)
                home_->removeSlot(tag);
        });
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::DragEnter) {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            // value(0) on an empty list gives an empty QUrl, which is not a local file, so no
            // separate test for emptiness is needed here or in the drop below. Of several files
            // the first one counts.
            if (drag->mimeData()->hasUrls() && drag->mimeData()->urls().value(0).isLocalFile())
                drag->acceptProposedAction();
            // Returning true ends the event here, before the image view's own handling. Events
            // other than these two pass through unchanged.
            return true;
        }
        if (event->type() == QEvent::Drop) {
            const QUrl url = static_cast<QDropEvent*>(event)->mimeData()->urls().value(0);
            const int tag = ViewLayer::of(static_cast<QWidget*>(watched)).tag();
            if (url.isLocalFile()) home_->fillSlotWithFile(tag, url.toLocalFile().toStdString());
            return true;
        }
        return false;
    }

private:
    ViewController* home_;
};

void ViewController::acceptDropsOnSlots() {
    new SlotDropTarget(outlet<ImageView>("firstimageView"), this);
    new SlotDropTarget(outlet<ImageView>("secondImageView"), this);
}

// The slot's item goes to the image crop: a photo as its whole picture, a movie as its
// location with its first frame; the crop hands its result back by the slot's tag.
void ViewController::cropSlot(int tag) {
    const std::size_t index = tag == firstSlotTag ? 0 : 1;
    auto crop = std::make_shared<CropViewController>();
    crop->imageViewTag = tag;
    crop->mydelegate = std::static_pointer_cast<DidfinishWithImageProtocol>(self());
    if (categorySelection == PhotoCategory::video) {
        // A slot without an entry in the list ends the call before anything is presented. The
        // menu's check looks at the picture shown, this one at the list itself.
        if (index >= currentvideourlArr.size()) return;
        crop->isVideo = true;
        crop->videoUrl = currentvideourlArr[index];
        crop->originalImag = thumbnailFromVideo(currentvideourlArr[index], MediaTime::zero());
    } else {
        if (index >= imageArr.size()) return;
        crop->isVideo = false;
        crop->originalImag = imageArr[index];
    }
    present(crop, true);
}

namespace {
// The bottom of the splash blur's stack: when the splash screen is popped off (its back
// button) and this one comes back into view, the whole stack closes, back to the home
// screen.
class ClosesItsStack : public duet::ViewController {
public:
    void viewDidAppear(bool) override {
        if (auto* stack = NavigationController::of(this)) stack->dismiss(true);
    }
};
} // namespace

// The slot's photo under the splash blur, pushed on a stack so its back button works; Done
// hands the finished picture back by the slot's tag, as the crop does.
void ViewController::splashBlurSlot(int tag) {
    const std::size_t index = tag == firstSlotTag ? 0 : 1;
    if (index >= imageArr.size()) return;
    auto splash = std::make_shared<SplashBlurController>();
    splash->selectedImage = imageArr[index];
    splash->imageViewTag = tag;
    splash->mydelegate = std::static_pointer_cast<DidfinishWithImageProtocol>(self());
    auto stack = std::make_shared<NavigationController>(std::make_shared<ClosesItsStack>());
    stack->pushViewController(splash, false);
    present(stack, true);
}

// A slot is filled when it shows something other than either placeholder. Image handles are
// compared, not pixels, so this needs Image::named to give the same handle each time for the same
// name.
bool ViewController::isSlotFilled(int tag) {
    const ImagePtr shown = slotImage(tag);
    return shown && shown != Image::named("ic_photobackground") &&
           shown != Image::named("ic_photoforeground");
}

// As an editor's replace request, but the next pick fills the emptied slot: the first one
// when it is the first, else the second.
void ViewController::removeSlot(int tag) {
    const bool photo = categorySelection != PhotoCategory::video;
    clearSlot(tag == firstSlotTag ? 0 : 1, photo);
    const bool anyLeft = photo ? !imageArr.empty() : !currentvideourlArr.empty();
    assetCount = tag == firstSlotTag || !anyLeft ? 0 : 1;
}

} // namespace duet::app
