#pragma once

#include "app/DidfinishWithImageProtocol.h"
#include "app/ImageEffectReplaceProtocol.h"
#include "app/Photo.h"
#include "app/PhotoCategory.h"
#include "app/screens/PinterestLayoutDelegate.h"
#include "platform/adkit/FullScreenContentDelegate.h"
#include "platform/base/Geometry.h"
#include "platform/photos/FetchResult.h"
#include "platform/photos/LibraryScan.h"
#include "platform/ui/AlternativeAnchors.h"
#include "platform/ui/ViewController.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QProgressBar;

namespace duet {
class ImageView;
class PhotoLibrary;
struct PickedMedia;
class ImagePickerController;
} // namespace duet

namespace duet {
class ScreenScroller;
}

namespace duet::app {

class PhotoColllectionCell;

// The home screen: a grid of the library's photos, the stock photos or the library's
// videos, two slots that collect the pair (the first becomes the background layer, the
// second the foreground), and Next into the photo or the video editor. A second video of
// another shape goes through the video crop first. It also hosts the banner, the consent
// step and the privacy-settings button.
class ViewController : public duet::ViewController,
                       public ImageEffectReplaceProtocol,
                       public DidfinishWithImageProtocol,
                       public PinterestLayoutDelegate,
                       public FullScreenContentDelegate {
    Q_OBJECT
public:
    static constexpr int firstSlotTag = 200;
    static constexpr int secondSlotTag = 201;

    // `library` null: the app's shared library. The stock-photo list is read here.
    explicit ViewController(PhotoLibrary* library = nullptr);

    // The selection.
    std::vector<ImagePtr> imageArr;
    std::vector<std::filesystem::path> currentvideourlArr;
    std::optional<double> currentaspectRatio;
    std::optional<Size> currentVideoSize;
    int assetCount = 0;
    int currenttag = 0;
    PhotoCategory categorySelection = PhotoCategory::photo;
    int currentsegmentIndex = 0;
    std::vector<Photo> photos;

    std::optional<FetchResult> imageAsset;
    std::optional<FetchResult> videoAsset;
    ImagePtr libImage;
    std::shared_ptr<InterstitialAd> interstitial;
    bool isAdsStartCalled = false;
    bool isInterstitialRequested = false;
    bool isViewDidAppearCalled = false;

    static constexpr double librarySetUpDelay = 0.2;
    static constexpr double nextRevealSeconds = 0.3;
    static constexpr double nextRevealAfterPickedVideo = 0.2;
    static constexpr double nextRevealAfterCrop = 0.5;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillTransitionToSize(QSizeF size) override;

    // Actions.
    void segmentAction(int index);
    void taponfirstImageView();
    void taponsecondImageView();
    void doneAction();
    void privacySettingsButton();
    // A tap on the grid's item at `row`.
    void didSelectItem(int row);
    // The system picker's answer.
    void imagePickerDidFinish(duet::ImagePickerController& picker, const PickedMedia& media);

    void replaceItem(int slot, bool isPhoto) override;
    void didFinishWithImage(ImagePtr image, int tag) override;
    void didFinishWithVideo(const std::filesystem::path& url) override;
    double heightForPhotoAtIndexPath(CollectionView& collectionView, IndexPath indexPath) override;
    void adDidDismissFullScreenContent(InterstitialAd& ad) override;
    void didFailToPresentFullScreenContentWithError(InterstitialAd& ad,
                                                    const Error& error) override;

    // The picture a slot shows (tag 200 or 201).
    ImagePtr slotImage(int tag);
    bool isSlotFilled(int tag);

    // Fills a slot from a picture or movie file, as the system picker would (dropped from
    // the file manager, or named on the command line). False, with a console line, for a
    // file that is neither.
    bool fillSlotWithFile(int tag, const std::filesystem::path& file);
    // Files chosen in the desktop's file dialog (Ctrl+O) or named on the command line fill
    // the slots: two at once both (in order), one the first slot while nothing is chosen
    // yet, else the second; any beyond two are named on the console and left.
    void openFiles(const std::vector<std::filesystem::path>& files);
    // What Ctrl+O asks the person for; a test puts its own answer here.
    std::function<std::vector<std::filesystem::path>(QWidget* parent)> chooseFiles;
    // A filled slot's context menu: crop it, blur around a splash shape, or empty it.
    void cropSlot(int tag);
    // Calls `shown` once, on the main queue, when the grid first shows a whole screenful:
    // every visible cell with its picture, or an empty library once its scan has finished.
    // The end point of the launch benchmark.
    void whenFirstScreenfulShown(std::function<void()> shown);
    void splashBlurSlot(int tag);
    void removeSlot(int tag);

    void viewDidLayoutSubviews() override;

private:
    void configureGrid();
    void prepareWideLayout();
    void acceptDropsOnSlots();
    void acceptOpenShortcut();
    void switchToSegment(int index);
    void clearSlot(int slot, bool isPhoto);
    void setUpLibrary();
    void showLibrary();
    struct IndexedAssets {
        FetchResult images, videos;
    };
    void fetchAssets();
    void showAssets(IndexedAssets found);
    void scanProgressed(const ScanProgress& progress, std::shared_ptr<IndexedAssets> found);
    void showScanProgress(const ScanProgress& progress);
    void placeScanProgress();
    void configureCell(PhotoColllectionCell& cell, const FetchResult& assets, std::size_t row);
    void wantPicture(std::size_t row);
    void requestWantedPictures();
    void picturesArrived(const std::vector<std::string>& identifiers);
    void checkFirstScreenful();
    const FetchResult* shownAssets() const;
    void prefetchFrom(int row);
    void loadInterstitial();
    void setUpBannerAndConsent();
    void startAds();
    void applyAdsConsent();
    void loadBanner();
    void completePair(double seconds);
    void revealNext(double seconds);
    bool hasPair() const;
    void matchNextToPair();
    void showInSlot(int tag, ImagePtr picture);
    // A slot says what it holds: "First photo: Photo, 14 Jun 2024"; empty, its own name.
    void nameSlot(int tag, const QString& holds);
    // What the grid's item `row` says: a library item's kind and date, a stock photo's number.
    QString gridItemName(std::size_t row) const;
    void showPlaceholders();
    ImagePtr requestPicture(const LibraryAsset& asset, double width, double height);
    ImagePtr fullSizePicture(const LibraryAsset& asset);
    bool libraryPictureUsable(int row);
    void selectPhoto(int row);
    void selectStockPhoto(int row);
    void selectVideo(int row);
    void takeVideoFile(const std::filesystem::path& url, int row, bool first);
    void openPicker(bool secondSlot);
    void takePickedPhoto(ImagePtr picture);
    void takePickedVideo(const std::filesystem::path& url);
    void openVideoCrop(const std::filesystem::path& url);
    void openEditor();
    std::shared_ptr<ViewController> self();
    PhotoLibrary& library();

    PhotoLibrary* library_;
    std::size_t prefetchedUpTo_ = 0;
    AlternativeAnchors wideLayout_;
    ScreenScroller* scroller_ = nullptr;
    // Grid rows whose pictures are not made yet; asked for together once the turn is over.
    std::set<std::size_t> wantedRows_;
    bool wantedRequested_ = false;
    QProgressBar* scanProgress_ = nullptr;
    bool scanFinished_ = false;
    bool scanning_ = false;
    std::function<void()> firstScreenful_;
};

} // namespace duet::app
