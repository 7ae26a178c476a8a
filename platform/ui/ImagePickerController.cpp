#include "platform/ui/ImagePickerController.h"

#include "platform/base/Console.h"
#include "platform/base/MainQueue.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PlayerView.h"
#include "platform/ui/ViewLayer.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace duet {

namespace {

constexpr int columns = 4;
constexpr double spacing = 2;
constexpr int thumbnailPixels = 240;

// One library item: its picture filling a square, and a movie's length in the corner.
class PickerCell : public CollectionViewCell {
public:
    PickerCell() {
        picture = new ImageView(this);
        picture->setContentMode(ContentMode::AspectFill);
        // AspectFill makes a picture that is not square larger than its cell; without clipping it
        // would spill over the neighbours.
        ViewLayer::of(picture).setClipsToBounds(true);
        // Made after the picture so that the text lies on top of it.
        duration = new Label(this);
        duration->setAlignment(Qt::AlignRight | Qt::AlignBottom);
        duration->setTextColor(Qt::white);
        QFont f = duration->font();
        f.setPixelSize(12);
        f.setWeight(QFont::DemiBold);
        duration->setDesignFont(f);
    }
    void resizeEvent(QResizeEvent*) override {
        picture->setGeometry(rect());
        duration->setGeometry(rect().adjusted(4, 4, -5, -4));
    }
    // Clears the last item's content, so a cell whose new picture cannot be had does not show the
    // old one.
    void prepareForReuse() override {
        picture->setImage(nullptr);
        duration->setText({});
    }
    ImageView* picture;
    Label* duration;
};

} // namespace

QString ImagePickerController::spokenName(const LibraryAsset& asset) {
    if (asset.mediaType == LibraryMediaType::Video)
        return "Video, " + PlayerView::timeText(asset.duration);
    const QDateTime taken = QDateTime::fromSecsSinceEpoch(qint64(asset.creationDate), Qt::UTC);
    return "Photo, " + QLocale::c().toString(taken.date(), "d MMM yyyy");
}

// The library is not owned; one passed in must outlive the picker.
ImagePickerController::ImagePickerController(PhotoLibrary* library)
    : library_(library ? library : &PhotoLibrary::shared()) {
    modalPresentationStyle = ModalPresentationStyle::FullScreen;
}

// Movies win when both types are listed: the grid then shows movies only.
bool ImagePickerController::showsMovies() const {
    return std::find(mediaTypes.begin(), mediaTypes.end(), movieType) != mediaTypes.end();
}

QWidget* ImagePickerController::loadView() {
    auto* root = new QWidget;
    ViewLayer::of(root).setBackgroundColor(Qt::white);
    auto* bar = new QWidget(root);
    bar->setObjectName("navigationBar");
    ViewLayer::of(bar).setBackgroundColor(QColor(249, 249, 249));
    AnchorLayout::anchor(bar, "left=0; right=0; top=safe; height=44", "picker");
    auto* title = new Label(bar);
    title->setObjectName("titleLabel");
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setPixelSize(17);
    f.setWeight(QFont::DemiBold);
    title->setDesignFont(f);
    // The left margin clears the Cancel button (8 + 72 = 80), and the right one matches it to keep
    // the title centred on the bar.
    AnchorLayout::anchor(title, "left=80; right=80; top=0; bottom=0", "picker");
    auto* cancel = new Button(bar);
    cancel->setObjectName("cancelButton");
    cancel->setTitle("Cancel");
    AnchorLayout::anchor(cancel, "left=8; top=0; bottom=0; width=72", "picker");
    grid_ = new CollectionView(root);
    grid_->setObjectName("collectionView");
    // The anchor spells the bar's object name, so the two must change together.
    AnchorLayout::anchor(grid_, "left=0; right=0; top=@navigationBar.bottom; bottom=0", "picker");
    auto* empty = new Label(root);
    empty->setObjectName("emptyLabel");
    empty->setAlignment(Qt::AlignCenter);
    empty->setNumberOfLines(0);
    empty->setTextColor(QColor(142, 142, 147));
    AnchorLayout::anchor(empty, "left=32; right=32; centerY=0; height=80", "picker");
    return root;
}

void ImagePickerController::viewDidLoad() {
    outlet<Label>("titleLabel")->setText(showsMovies() ? "Videos" : "Photos");
    connect(outlet<Button>("cancelButton"), &Button::clicked, this, [this] { cancel(); });
    // The data source has to be in place before fetch(), which may reload the grid straight away.
    configureGrid();
    fetch();
}

void ImagePickerController::configureGrid() {
    grid_->registerCell<PickerCell>("PickerCell");
    grid_->dataSource().numberOfItems = [this](int) { return int(assets_.size()); };
    grid_->dataSource().cellForItem = [this](CollectionView& view, IndexPath path) {
        auto* cell = static_cast<PickerCell*>(view.dequeueReusableCell("PickerCell", path));
        const LibraryAsset& asset = assets_[std::size_t(path.item)];
        ImageRequestOptions options;
        options.synchronous = true;
        library_->requestImage(asset, {thumbnailPixels, thumbnailPixels},
                               ImageContentMode::AspectFill, options,
                               [cell](ImagePtr picture) { cell->picture->setImage(picture); });
        const bool movie = asset.mediaType == LibraryMediaType::Video;
        cell->duration->setText(movie ? PlayerView::timeText(asset.duration) : QString());
        cell->picture->setAccessibleName(spokenName(asset));
        return cell;
    };
    grid_->delegate().sizeForItem = [this](IndexPath) {
        const double side = std::floor((grid_->width() - spacing * (columns - 1)) / columns);
        return QSizeF(side, side);
    };
    grid_->delegate().minimumLineSpacing = [](int) { return spacing; };
    grid_->delegate().minimumInteritemSpacing = [](int) { return spacing; };
    grid_->delegate().didSelect = [this](IndexPath path) { pick(std::size_t(path.item)); };
}

// The picker asks for access itself when nobody has yet, as the phone's picker needs no
// permission of the app's own.
void ImagePickerController::fetch() {
    if (library_->authorizationStatus() == AuthorizationStatus::NotDetermined) {
        // The answer may come when the picker is already gone, hence whileAlive, and the main
        // queue is where the views may be touched. fetch() then starts over and reads the status
        // anew.
        const auto again = whileAlive<ImagePickerController>(
            [](ImagePickerController& picker) { picker.fetch(); });
        library_->requestAuthorization([again](AuthorizationStatus) { mainQueue().async(again); });
        return;
    }
    const bool movies = showsMovies();
    // Without access assets_ stays as it was, which is empty on first load, so the label below
    // explains why.
    if (library_->authorizationStatus() == AuthorizationStatus::Authorized) {
        assets_ = library_->fetchAssets(movies ? LibraryMediaType::Video : LibraryMediaType::Image)
                      .assets();
    }
    auto* empty = outlet<Label>("emptyLabel");
    if (library_->authorizationStatus() != AuthorizationStatus::Authorized)
        empty->setText("Duet has no access to your photos and videos.");
    else
        empty->setText(movies ? "No Videos" : "No Photos");
    empty->setVisible(assets_.empty());
    grid_->reloadData();
}

void ImagePickerController::cancel() {
    // A handler replaces the dismissal, so it has to close the picker itself.
    if (didCancel) return didCancel(*this);
    dismiss(true);
}

void ImagePickerController::pick(std::size_t row) {
    // A row past the end is ignored, and so is any pick while a movie's file is still awaited.
    if (row >= assets_.size() || picking_) return;
    const LibraryAsset asset = assets_[row];
    ImageRequestOptions options;
    options.synchronous = true;
    ImagePtr picture;
    // The callback writes to a local by reference, so the request must be synchronous: picture is
    // read right after it, and is gone once pick() returns.
    library_->requestImage(asset, {asset.pixelWidth, asset.pixelHeight},
                           ImageContentMode::AspectFit, options,
                           [&picture](ImagePtr p) { picture = std::move(p); });
    // A photo without pixels is not delivered. A movie goes on without this check, so its
    // originalImage can be null.
    if (asset.mediaType != LibraryMediaType::Video) {
        if (!picture) return console().line("The picked photo could not be read");
        return deliver({imageType, picture, std::nullopt});
    }
    // A movie's file comes from the library's queue; the answer goes back to the main queue.
    picking_ = true;
    const auto arrived = whileAlive<ImagePickerController>(
        [picture](ImagePickerController& picker, const Result<std::filesystem::path>& file) {
            // Cleared before the result is looked at, so a failed movie leaves the grid open to
            // another pick.
            picker.picking_ = false;
            if (!file)
                return console().line("The picked video could not be read: " +
                                      file.error().description);
            picker.deliver({movieType, picture, file.value()});
        });
    library_->requestVideoFile(asset, [arrived](Result<std::filesystem::path> file) {
        mainQueue().async([arrived, file = std::move(file)] { arrived(file); });
    });
}

// Without a handler the pick is dropped. The handler gets a reference to a local, so it must copy
// what it wants to keep.
void ImagePickerController::deliver(PickedMedia media) {
    if (didFinishPicking) didFinishPicking(*this, media);
}

} // namespace duet
