#include "video/screens/BlendViewController.h"

#include "ads/AdUnitIDs.h"
#include "ads/InterstitialLoader.h"
#include "export/screens/SaveRoad.h"
#include "platform/adkit/AdRequest.h"
#include "platform/adkit/InterstitialAd.h"
#include "platform/base/GlobalQueue.h"
#include "platform/base/MainQueue.h"
#include "platform/media/Composition.h"
#include "platform/media/PlayerItem.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/PlayerView.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewLayer.h"
#include "share/screens/RateShareController.h"
#include "video/LUTFilters.h"
#include "video/LUTsHelper.h"
#include "video/LutNames.h"
#include "video/MergeVideos.h"
#include "video/ThumbnailFromVideo.h"
#include "video/screens/BlendCollectionCell.h"
#include "video/screens/MergeCell.h"
#include "video/screens/ReplaceTileCell.h"

#include <QKeyEvent>
#include <system_error>

namespace duet {
namespace {

// The same turn and mirror; the translation is the origin's business, which every layer
// puts right.
bool sameTurn(const AffineTransform& x, const AffineTransform& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d;
}

const QColor kPurple(0xaf, 0x52, 0xde); // the system purple
constexpr double kLookBorder = 2;
constexpr double kPlayButtonSide = 50;

bool onTablet() {
    const AppWindow* window = AppWindow::current();
    const DeviceProfile device = window ? window->profile() : DeviceProfile::current();
    return device.name == DeviceProfile::tablet().name;
}

PlayerItemPtr itemFor(const std::filesystem::path& url) {
    auto item = PlayerItem::make(url);
    if (item->isFailed())
        console().line("BlendViewController: cannot play " + url.string() + ": " +
                       item->error()->description);
    return item;
}

void showLookBorder(CollectionViewCell* cell, bool selected) {
    auto* look = static_cast<BlendCollectionCell*>(cell);
    if (!look) return;
    ViewLayer::of(look->thumbImageView())
        .setBorder(selected ? kLookBorder : 0, selected ? kPurple : QColor(Qt::transparent));
    look->setChosen(selected);
}

// Where the replace panel waits, out of sight below the screen, until its tool is chosen.
constexpr double kReplacePanelResting = 2000;
constexpr double kReplacePanelShown = 2;

} // namespace

// One empty slot for each look, sized up front: the strip and the arriving thumbnails both index
// lookThumbnails_ without a bounds check.
BlendViewController::BlendViewController()
    : ViewController("BlendViewController"), lookThumbnails_(lutNames().size()) {}

BlendViewController::~BlendViewController() {
    stopWatchingEnd();
}

// Needs the screen to be owned by a shared_ptr already, so it cannot be used from the constructor;
// the cast turns the base class's pointer into this one's.
std::weak_ptr<BlendViewController> BlendViewController::weakSelf() {
    return std::static_pointer_cast<BlendViewController>(shared_from_this());
}

// --- Inputs ---

void BlendViewController::setVideoURLs(std::vector<std::filesystem::path> urls) {
    videourlArr = std::move(urls);
}

void BlendViewController::setThumbnails(std::vector<ImagePtr> thumbnails) {
    thumbimageArr = std::move(thumbnails);
}

void BlendViewController::setReplaceDelegate(std::weak_ptr<ImageEffectReplaceProtocol> delegate) {
    replaceDelegate = std::move(delegate);
}

// Cuts at the first dot: "Warm.2.png" gives "Warm". Without a dot, find returns npos and substr
// keeps the whole name.
std::string BlendViewController::lookTitle(const std::string& lutName) {
    return lutName.substr(0, lutName.find('.'));
}

// --- Loading and layout ---

void BlendViewController::viewDidLoad() {
    containerView = outlet<QWidget>("containerView");
    filtercollectionView = outlet<CollectionView>("filtercollectionView");
    mergecollectionView = outlet<CollectionView>("mergecollectionView");
    replaceCollectionView = outlet<CollectionView>("replaceCollectionView");
    replacetopConstraints = outlet<LayoutConstraint>("replacetopConstraints");
    bottomtoolView = outlet<QWidget>("bottomtoolView");
    mergetoolView = outlet<QWidget>("mergetoolView");
    playerController = new PlayerView(containerView);
    playerController->setObjectName("playerController");
    playerController2 = new PlayerView(containerView);
    playerController2->setObjectName("playerController2");
    playerController->setAccessibleName("First video");
    playerController2->setAccessibleName("Second video");
    playerController->hide();
    playerController2->hide();

    if (videourlArr && !videourlArr->empty()) {
        showBlendPreview();
        for (size_t i = 0; i < videourlArr->size(); ++i) {
            const auto& url = (*videourlArr)[i];
            auto clip = Asset::open(url);
            if (!clip) {
                console().line("BlendViewController: cannot open " + url.string() + ": " +
                               clip.error().description);
                continue;
            }
            videoClips.push_back(*clip);
            // The looks are tried on the second clip, so it is read once, here.
            if (i == 1) secondClip_ = *clip;
        }
    }
    containerView->lower();
    filtercollectionView->setContentInset({6, 2, 6, 2});
    mergecollectionView->setContentInset({6, 2, 6, 2});
    loadInterstitial();
    connectActions();
    connectLookStrip();
    connectMergeStrip();
    connectReplaceStrip();
    requestLookThumbnails();
    view()->installEventFilter(this);
    connectHistory();
}

// Can run many times. Pending layout is finished first, because the players and the button are
// placed from containerView's rectangle, which could otherwise still be the old one. In a
// container of 300 by 200, the button of 50 lands at (125, 75).
void BlendViewController::viewDidLayoutSubviews() {
    if (!containerView) return;
    AnchorLayout::layoutIfNeeded(view());
    makePlayButton();
    const QRect bounds = containerView->rect();
    playerController->setGeometry(bounds);
    playerController2->setGeometry(bounds);
    playBtn->move(int(bounds.width() / 2.0 - kPlayButtonSide / 2),
                  int(bounds.height() / 2.0 - kPlayButtonSide / 2));
    playBtn->raise();
}

void BlendViewController::viewDidAppear(bool) {
    // Keys nobody else takes reach the window, not the screen; with the focus here, Space
    // comes to the preview until a control is clicked (and passes up from those that do
    // not use it).
    view()->setFocusPolicy(Qt::StrongFocus);
    view()->setFocus();
}

// Leaves the button hidden; the end observer and viewWillDisappear show it. Until the first layout
// pass playBtn is null, which is why the preview code tests it.
void BlendViewController::makePlayButton() {
    // Made once rather than on every layout pass, so passes do not pile up buttons.
    if (playBtn) return;
    playBtn = new Button(containerView);
    playBtn->setObjectName("playBtn");
    playBtn->setAccessibleName("Play again");
    playBtn->setImage(Image::named("play.fill"));
    playBtn->resize(int(kPlayButtonSide), int(kPlayButtonSide));
    playBtn->hide();
    connect(playBtn, &Button::clicked, this, &BlendViewController::playbtnAction);
}

void BlendViewController::connectActions() {
    for (auto* button : bottomtoolView->findChildren<Button*>())
        connect(button, &Button::clicked, this, [this, button] { mergeblendAction(button); });
    auto* add = outlet<Button>("addButton");
    connect(add, &Button::clicked, this, [this, add] { addnew_writemergeAction(add); });
    connect(outlet<Button>("closeMergeButton"), &Button::clicked, this,
            &BlendViewController::cancemergeTool);
    connect(outlet<Button>("saveButton"), &Button::clicked, this, &BlendViewController::saveAction);
    connect(outlet<Button>("backButton"), &Button::clicked, this, &BlendViewController::backAction);
}

void BlendViewController::connectLookStrip() {
    filtercollectionView->flowLayout()->setScrollDirection(ScrollDirection::Horizontal);
    filtercollectionView->registerCell<BlendCollectionCell>(BlendCollectionCell::reuseIdentifier);
    auto& source = filtercollectionView->dataSource();
    source.numberOfItems = [](int) { return int(lutNames().size()); };
    source.cellForItem = [this](CollectionView& view, IndexPath indexPath) {
        auto* cell = static_cast<BlendCollectionCell*>(
            view.dequeueReusableCell(BlendCollectionCell::reuseIdentifier, indexPath));
        const auto item = size_t(indexPath.item);
        cell->titleLbl()->setText(QString::fromStdString(lookTitle(lutNames()[item])));
        cell->thumbImageView()->setImage(lookThumbnails_[item]);
        // Drawn on each fill, because a recycled cell may still carry the border of the look it
        // showed before.
        showLookBorder(cell, selectedIndex == indexPath.item);
        return cell;
    };
    auto& delegate = filtercollectionView->delegate();
    const bool tablet = onTablet();
    delegate.sizeForItem = [tablet](IndexPath) {
        return tablet ? QSizeF(172, 150) : QSizeF(86, 77);
    };
    delegate.insetForSection = [](int) { return QMarginsF(6, 2, 6, 2); };
    delegate.didSelect = [this](IndexPath indexPath) { selectLook(indexPath.item); };
    delegate.didDeselect = [this](IndexPath indexPath) { deselectLook(indexPath.item); };
    filtercollectionView->reloadData();
}

void BlendViewController::connectMergeStrip() {
    mergecollectionView->flowLayout()->setScrollDirection(ScrollDirection::Horizontal);
    mergecollectionView->registerCell<MergeCell>(MergeCell::reuseIdentifier);
    auto& source = mergecollectionView->dataSource();
    source.numberOfItems = [this](int) { return thumbimageArr ? int(thumbimageArr->size()) : 0; };
    source.cellForItem = [this](CollectionView& view, IndexPath indexPath) {
        auto* cell = static_cast<MergeCell*>(
            view.dequeueReusableCell(MergeCell::reuseIdentifier, indexPath));
        cell->imageView()->setImage((*thumbimageArr)[size_t(indexPath.item)]);
        cell->titleLbl()->setText(QString("Video %1").arg(indexPath.item + 1));
        return cell;
    };
    auto& delegate = mergecollectionView->delegate();
    delegate.sizeForItem = [](IndexPath) { return QSizeF(50, 50); };
    delegate.insetForSection = [this](int) {
        const double n = mergecollectionView->numberOfItems(0);
        const double t = thumbimageArr ? double(thumbimageArr->size()) : 0;
        // Shares out the width the tiles leave free. Two tiles of 50 with a gap of 4 take 2 * 50 +
        // 2 * 4 - 4 = 104; in a strip 320 wide that leaves 216, so 108 on each side. Without
        // thumbnails the inset is 0, which avoids a division by zero.
        const double side = t > 0 ? (mergecollectionView->width() - (n * 50 + n * 4 - 4)) / t : 0;
        return QMarginsF(side, 0, side, 0);
    };
    mergecollectionView->reloadData();
}

void BlendViewController::connectReplaceStrip() {
    replaceCollectionView->flowLayout()->setScrollDirection(ScrollDirection::Horizontal);
    replaceCollectionView->registerCell<ReplaceTileCell>(ReplaceTileCell::reuseIdentifier);
    auto& source = replaceCollectionView->dataSource();
    source.numberOfItems = [this](int) { return thumbimageArr ? int(thumbimageArr->size()) : 0; };
    source.cellForItem = [this](CollectionView& view, IndexPath indexPath) {
        auto* cell = static_cast<ReplaceTileCell*>(
            view.dequeueReusableCell(ReplaceTileCell::reuseIdentifier, indexPath));
        cell->ShowImage()->setImage((*thumbimageArr)[size_t(indexPath.item)]);
        ViewLayer::of(cell->ShowImage()).setCornerRadius(5);
        ViewLayer::of(cell->ShowImage()).setClipsToBounds(true);
        ViewLayer::of(cell->CloseOutlet()).setClipsToBounds(true);
        // Set on each fill, since selectReplaceTile may have hidden the control on this cell
        // before it was recycled; item 2 goes without it.
        cell->CloseOutlet()->setVisible(indexPath.item != 2);
        return cell;
    };
    auto& delegate = replaceCollectionView->delegate();
    delegate.sizeForItem = [](IndexPath) { return QSizeF(60, 60); };
    delegate.insetForSection = [this](int) {
        const double n = replaceCollectionView->numberOfItems(0);
        const double side = (replaceCollectionView->width() - (n * 50 + (n - 1) * 5)) / 3;
        return QMarginsF(side, 0, side, 0);
    };
    delegate.didSelect = [this](IndexPath indexPath) { selectReplaceTile(indexPath.item); };
    replaceCollectionView->reloadData();
}

// No order of arrival is relied on. Each callback carries its own index, so it fills its own slot
// and reloads just that item; until then the cell is given the empty slot's null image.
void BlendViewController::requestLookThumbnails() {
    for (size_t i = 0; i < lutNames().size(); ++i)
        LUTsHelper::lutThumbnail(
            int(i),
            whileAlive<BlendViewController>([i](BlendViewController& editor, ImagePtr image) {
                editor.lookThumbnails_[i] = std::move(image);
                editor.filtercollectionView->reloadItems({{0, int(i)}});
            }));
}

// The ad is kept until passDataToShare presents it. Being its delegate is what brings the screen
// on to openShareScreen when the ad closes or cannot be shown.
void BlendViewController::loadInterstitial() {
    InterstitialLoader::load(whileAlive<BlendViewController>(
        [](BlendViewController& editor, std::shared_ptr<InterstitialAd> ad) {
            editor.interstitial = ad;
            ad->setFullScreenContentDelegate(editor.weakSelf());
        }));
}

// --- The preview ---

std::shared_ptr<Player> BlendViewController::showPlayer(PlayerView* view, PlayerItemPtr item,
                                                        double alpha, bool controls) {
    // The view tells the player its size before the item starts, so the pictures are drawn
    // at the preview's size from the first one on.
    auto player = std::make_shared<Player>();
    view->setGeometry(containerView->rect());
    view->setPlayer(player);
    player->replaceCurrentItem(std::move(item));
    view->setBackgroundColor(Qt::transparent);
    view->setShowsPlaybackControls(controls);
    ViewLayer::of(view).setAlpha(alpha);
    view->show();
    return player;
}

// Builds both players anew, so a replay starts both clips from the beginning. With fewer than two
// files it logs and leaves the current preview alone.
void BlendViewController::showBlendPreview() {
    if (!videourlArr || videourlArr->size() < 2) {
        console().line("BlendViewController: the blend preview needs two videos");
        return;
    }
    stopWatchingEnd();
    videoPlayer = showPlayer(playerController, itemFor((*videourlArr)[0]), 1.0, false);
    // The second clip lies over the first at blendOpacity, so the two are mixed on screen without
    // a render.
    videoPlayer2 = showPlayer(playerController2, itemFor((*videourlArr)[1]), blendOpacity, false);
    playerController2->raise();
    if (playBtn) playBtn->raise();
    // The look's hook is set on a player, and videoPlayer2 has just been replaced, so a chosen
    // look has to be set again.
    showLookOnSecondClip();
    watchLongerItemEnd();
    startPlaying(videoPlayer);
    startPlaying(videoPlayer2);
}

// The first clip's last video track, whose turn the merge preview gives its whole track.
// One turn for every clip is right only when they are all turned alike; otherwise there is
// none, and each clip shows by its own turn, so a clip filmed the other way up still stands
// upright in the row.
std::optional<AssetTrack>
BlendViewController::sharedOrientation(const std::vector<AssetPtr>& clips) {
    if (clips.empty() || !clips.front()) return std::nullopt;
    auto tracks = clips.front()->tracksWithMediaType(MediaType::Video);
    if (tracks.empty()) return std::nullopt;
    const AssetTrack source = tracks.back();
    for (const AssetPtr& clip : clips) {
        auto video = clip ? clip->firstTrack(MediaType::Video) : std::nullopt;
        if (video && !sameTurn(video->preferredTransform, source.preferredTransform))
            return std::nullopt;
    }
    return source;
}

void BlendViewController::showMergePreview(const std::vector<AssetPtr>& clips) {
    if (playBtn) playBtn->hide();
    Composition composition;
    const int track = composition.addTrack(MediaType::Video);
    std::optional<AssetTrack> orientation = sharedOrientation(clips);
    MediaTime cursor = MediaTime::zero();
    for (const AssetPtr& clip : clips) {
        if (orientation)
            (void)composition.setPreferredTransform(track, orientation->preferredTransform);
        auto video = clip->firstTrack(MediaType::Video);
        if (!video) continue;
        // A clip that does not fit is left out of the preview; the render reports it.
        if (composition.insertTimeRange(track, {MediaTime::zero(), clip->duration()}, clip,
                                        video->trackID, cursor))
            cursor = cursor + clip->duration();
    }
    stopWatchingEnd();
    playerController->hide();
    playerController2->hide();
    videoPlayer = showPlayer(playerController, PlayerItem::make(std::move(composition)), 1.0, true);
    videoPlayer->play();
    ViewLayer::of(containerView).setClipsToBounds(true);
    watchLongerItemEnd();
}

// In the blend, the replay button is to come up once both clips are over, so the end of the longer
// one is awaited. With 8 and 5 seconds the first player is watched, with equal lengths the second.
// An earlier observer is removed first, which leaves at most one registered.
void BlendViewController::watchLongerItemEnd() {
    stopWatchingEnd();
    const bool firstIsLonger = videoPlayer->duration() > videoPlayer2->duration();
    watchedPlayer_ = firstIsLonger ? videoPlayer : videoPlayer2;
    endToken_ = watchedPlayer_->addDidPlayToEndObserver(
        whileAlive<BlendViewController>([](BlendViewController& editor) {
            if (!editor.playBtn) return;
            editor.playBtn->show();
            editor.playBtn->raise();
        }));
}

// The token is handed back to the player it came from: watchedPlayer_ still holds that one even
// when videoPlayer has been replaced meanwhile. With nothing watched, the call changes nothing.
void BlendViewController::stopWatchingEnd() {
    if (watchedPlayer_ && endToken_) watchedPlayer_->removeObserver(*endToken_);
    watchedPlayer_.reset();
    endToken_.reset();
}

void BlendViewController::startPlaying(const std::shared_ptr<Player>& player) {
    // The start leaves the main queue and comes back to it, so the screen finishes
    // appearing before two decoders spin up.
    std::weak_ptr<Player> weak = player;
    // A weak reference crosses the queues, so a player released before its turn is not started.
    globalQueue(QualityOfService::Default).async([weak] {
        mainQueue().async([weak] {
            if (auto started = weak.lock()) started->play();
        });
    });
}

void BlendViewController::pausePlayers() {
    videoPlayer->pause();
    videoPlayer2->pause();
}

void BlendViewController::playbtnAction() {
    if (playBtn) playBtn->hide();
    showBlendPreview();
}

// The second player counts only in the blend. There it matters when the clips differ in length: if
// the first has stopped while the second goes on, the preview still counts as playing and Space
// pauses it.
bool BlendViewController::isPreviewPlaying() const {
    return videoPlayer->rate() > 0 ||
           (renderoptionSelection == WriteOption::Blend && videoPlayer2->rate() > 0);
}

void BlendViewController::togglePlayback() {
    if (isPreviewPlaying()) return pausePlayers();
    // At the end both clips start again together, as the replay button does.
    if (playBtn && playBtn->isVisible()) return playbtnAction();
    videoPlayer->play();
    if (renderoptionSelection == WriteOption::Blend) videoPlayer2->play();
}

bool BlendViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        togglePlayback();
        return true;
    }
    return ViewController::eventFilter(watched, event);
}

// The end observer is dropped here, so the button is shown now: pressing it rebuilds the preview
// and registers a new observer.
void BlendViewController::viewWillDisappear(bool) {
    pausePlayers();
    if (playBtn) playBtn->show();
    stopWatchingEnd();
}

// --- The tools ---

void BlendViewController::mergeblendAction(Button* sender) {
    if (!sender) return;
    const int tag = ViewLayer::of(sender).tag();
    if (tag == blendTag || tag == mergeTag) return recordChange([&] { switchTool(sender, tag); });
    switchTool(sender, tag);
}

void BlendViewController::switchTool(Button* sender, int tag) {
    for (auto* button : bottomtoolView->findChildren<Button*>())
        button->setSelected(false);
    for (auto* label : bottomtoolView->findChildren<Label*>())
        label->setTextColor(ViewLayer::of(label).tag() == tag + labelTagOffset ? kPurple
                                                                               : QColor(Qt::black));
    sender->setSelected(true);
    if (tag == blendTag || tag == mergeTag)
        replacetopConstraints->setConstant(kReplacePanelResting);
    if (tag == blendTag) {
        pausePlayers();
        mergetoolView->hide();
        renderoptionSelection = WriteOption::Blend;
        showBlendPreview();
    } else if (tag == mergeTag) {
        videoPlayer2->pause();
        renderoptionSelection = WriteOption::Merge;
        showMergePreview(videoClips);
        ViewLayer::of(mergetoolView).setAlpha(0);
        mergetoolView->show();
        mergetoolView->raise();
        ViewAnimation::transition(mergetoolView, toolFadeSeconds, true,
                                  [this] { ViewLayer::of(mergetoolView).setAlpha(1.0); });
    } else {
        replacetopConstraints->setConstant(kReplacePanelShown);
    }
}

void BlendViewController::cancemergeTool() {
    ViewLayer::of(mergetoolView).setAlpha(1.0);
    ViewAnimation::transition(mergetoolView, toolFadeSeconds, true, [this] {
        ViewLayer::of(mergetoolView).setAlpha(0);
        mergetoolView->hide();
    });
}

// Acts only on a button tagged addClipTag, and stops at maximumClips opened clips. makePicker,
// when set, supplies the picker in place of a new ImagePickerController.
void BlendViewController::addnew_writemergeAction(Button* sender) {
    if (!sender || ViewLayer::of(sender).tag() != addClipTag) return;
    if (videoClips.size() >= size_t(maximumClips)) return;
    auto picker = makePicker ? makePicker() : std::make_shared<ImagePickerController>();
    picker->mediaTypes = {ImagePickerController::movieType};
    picker->allowsEditing = false;
    picker->videoQualityType = ImagePickerController::VideoQuality::High;
    picker->didFinishPicking = whileAlive<BlendViewController>(
        [](BlendViewController& editor, ImagePickerController& from, const PickedMedia& media) {
            editor.imagePickerDidFinishPicking(from, media);
        });
    picker->didCancel = whileAlive<BlendViewController>(
        [](BlendViewController& editor, ImagePickerController& from) {
            editor.imagePickerControllerDidCancel(from);
        });
    present(picker, true);
}

void BlendViewController::imagePickerDidFinishPicking(ImagePickerController& picker,
                                                      const PickedMedia& media) {
    if (media.mediaType != ImagePickerController::movieType || !media.mediaURL) return;
    // The clip is added in the dismissal's completion, and the URL is copied into the callback
    // because media is only borrowed for this call.
    picker.dismiss(
        true, whileAlive<BlendViewController>(
                  [url = *media.mediaURL](BlendViewController& editor) { editor.addClip(url); }));
}

void BlendViewController::imagePickerControllerDidCancel(ImagePickerController& picker) {
    picker.dismiss(true);
}

void BlendViewController::addClip(const std::filesystem::path& url) {
    recordChange([&] { appendClip(url); });
}

void BlendViewController::appendClip(const std::filesystem::path& url) {
    if (ImagePtr first = thumbnailFromVideo(url, MediaTime::zero())) {
        if (!thumbimageArr) thumbimageArr.emplace();
        thumbimageArr->push_back(std::move(first));
        mergecollectionView->reloadData();
        replaceCollectionView->reloadData();
    }
    auto clip = Asset::open(url);
    if (!clip) {
        console().line("BlendViewController: cannot open " + url.string() + ": " +
                       clip.error().description);
        return;
    }
    videoClips.push_back(*clip);
}

std::optional<std::filesystem::path> BlendViewController::secondVideo() const {
    if (!videourlArr || videourlArr->size() < 2) return std::nullopt;
    return (*videourlArr)[1];
}

void BlendViewController::selectLook(int index) {
    if (index < 0 || size_t(index) >= lutNames().size()) return;
    recordChange([&] { chooseLook(index); });
}

void BlendViewController::chooseLook(int index) {
    showLookBorder(filtercollectionView->cellForItem({0, index}), true);
    selectedIndex = index;
    if (renderoptionSelection == WriteOption::Blend) return showLookOnSecondClip();
    // The merge preview gives way to the second clip alone, with the look.
    const auto second = secondVideo();
    if (!second) return;
    const std::string& look = lutNames()[size_t(index)];
    auto preview = secondClip_ && secondClip_->path() == *second
                       ? LUTsHelper::lutPreviewComposition(look, secondClip_)
                       : LUTsHelper::lutPreviewComposition(look, *second);
    if (!preview) {
        console().line("BlendViewController: the look cannot be previewed: " +
                       preview.error().description);
        return;
    }
    playerController2->hide();
    videoPlayer = showPlayer(playerController,
                             PlayerItem::make(preview->asset, std::move(preview->videoComposition)),
                             1.0, true);
    if (playBtn) playBtn->raise();
    videoPlayer->play();
    watchLongerItemEnd();
}

// Does nothing until a look is chosen. When there is no hook for the look, the player keeps the
// one it had, if any.
void BlendViewController::showLookOnSecondClip() {
    if (!selectedIndex) return;
    // The look goes onto the second clip as it plays, in step with the first: the frame on
    // screen changes at once, with no new player to start.
    auto hook = LUTsHelper::lutShownFrameHook(lutNames()[size_t(*selectedIndex)]);
    if (!hook) {
        console().line("BlendViewController: the look cannot be previewed: no look picture "
                       "named " +
                       lutNames()[size_t(*selectedIndex)]);
        return;
    }
    videoPlayer2->setShownFrameHook(std::move(*hook));
}

void BlendViewController::deselectLook(int index) {
    showLookBorder(filtercollectionView->cellForItem({0, index}), false);
}

void BlendViewController::selectReplaceTile(int index) {
    if (index != 0 && index != 1) return;
    if (auto* cell =
            static_cast<ReplaceTileCell*>(replaceCollectionView->cellForItem({0, index}))) {
        const ImagePtr add = Image::named("ic_addimage");
        if (cell->ShowImage()->image() != add) {
            cell->ShowImage()->setImage(add);
            cell->CloseOutlet()->hide();
        }
    }
    if (auto delegate = replaceDelegate.lock()) delegate->replaceItem(index, false);
    if (videourlArr && !videourlArr->empty()) videourlArr->pop_back();
    if (index == 0) pausePlayers();
}

// --- Render and save ---

void BlendViewController::saveAction() {
    renderAndSave();
}

void BlendViewController::backAction() {
    dismiss(true);
}

void BlendViewController::renderAndSave() {
    // One render at a time: the flag stays set until renderFailed, openChooserWith or a failed
    // look clears it, so further presses of save are ignored meanwhile.
    if (rendering_) return;
    pausePlayers();
    const bool blending = renderoptionSelection == WriteOption::Blend;
    // The overlay and the flag are set before the clips are checked, because renderFailed undoes
    // both.
    ProgressOverlay::show(blending ? "Blending videos.." : "Merging videos..");
    rendering_ = true;
    // The screen may be gone when the render ends; the overlay must come down all the same.
    auto finished = [weak = weakSelf()](std::optional<std::filesystem::path> output,
                                        std::optional<Error> error) {
        mainQueue().async([weak, output = std::move(output), error = std::move(error)] {
            if (auto editor = weak.lock())
                editor->composerFinished(output, error);
            else
                ProgressOverlay::dismiss();
        });
    };
    // The composer passes over a clip it cannot read and would render what is left, which
    // is not what the person sees; so every clip must still be readable first.
    if (auto why = unreadableClip(blending)) return renderFailed("BlendViewController: " + *why);
    MergeVideos composer;
    if (!blending) return composer.mergeVideos(videoClips, true, std::move(finished));
    // Both indices exist: unreadableClip has already turned away a blend with fewer than two
    // files.
    composer.blendVideos((*videourlArr)[0], (*videourlArr)[1], std::move(finished));
}

// Returns the reason for the first clip that cannot be rendered, or nothing when there is none. A
// blend checks the first two files, a merge each opened clip. A single file in blend mode leaves
// the list empty, which gives "blending needs two videos".
std::optional<std::string> BlendViewController::unreadableClip(bool blending) const {
    std::vector<std::filesystem::path> files;
    if (blending && videourlArr && videourlArr->size() >= 2)
        files.assign(videourlArr->begin(), videourlArr->begin() + 2);
    for (const AssetPtr& clip : blending ? std::vector<AssetPtr>{} : videoClips)
        files.push_back(clip->path());
    if (files.empty())
        return std::string(blending ? "blending needs two videos" : "there are no clips to merge");
    // Opened afresh from its path, because a file can have gone since viewDidLoad or addClip
    // opened it; a file that opens but has no video track is refused too.
    for (const auto& file : files) {
        auto clip = Asset::open(file);
        if (!clip) return "cannot render " + file.string() + ": " + clip.error().description;
        if (!(*clip)->firstTrack(MediaType::Video))
            return "cannot render " + file.string() + ": it has no pictures";
    }
    return std::nullopt;
}

// The common way out of a failed render: with the flag cleared and the overlay down, the person
// can save again.
void BlendViewController::renderFailed(const std::string& why) {
    console().line(why);
    rendering_ = false;
    ProgressOverlay::dismiss();
}

void BlendViewController::composerFinished(std::optional<std::filesystem::path> output,
                                           std::optional<Error> error) {
    // A failed render names a file that is missing or broken: the save road would only meet
    // it later, so the person stays here, as after a failed look.
    std::error_code ec;
    // The overload with ec reports trouble as false instead of throwing, so a path that cannot be
    // examined counts as no movie.
    if (error || !output || !std::filesystem::is_regular_file(*output, ec))
        return renderFailed("BlendViewController: rendering failed: " +
                            (error ? error->description : std::string("no movie was written")));
    // Look 0 and no look both go straight to the chooser; look 3, say, is first rendered into the
    // movie by applyLook. The overlay and rendering_ stay set for that second pass.
    if (selectedIndex && *selectedIndex > 0) return applyLook(*selectedIndex, *output);
    ProgressOverlay::dismiss();
    openChooserWith(*output);
}

void BlendViewController::applyLook(int index, const std::filesystem::path& rendered) {
    auto looks = std::make_shared<LUTFilters>();
    // Both outcomes return through back, which takes the overlay down on the main queue even when
    // the screen is gone, and runs the step only if the screen is still there.
    auto back = [weak = weakSelf()](std::function<void(BlendViewController&)> step) {
        mainQueue().async([weak, step = std::move(step)] {
            ProgressOverlay::dismiss();
            if (auto editor = weak.lock()) step(*editor);
        });
    };
    // The callbacks capture looks to keep the LUTFilters object alive for as long as they are
    // held; the local pointer ends with this function.
    looks->applyFilterToVideo(
        lutNames()[size_t(index)], rendered, "LUT",
        [looks, back](const std::filesystem::path& filtered) {
            back([filtered](BlendViewController& editor) { editor.openChooserWith(filtered); });
        },
        [looks, back](const std::optional<std::string>& message) {
            back([message](BlendViewController& editor) {
                console().line("BlendViewController: the look could not be applied: " +
                               message.value_or("unknown error"));
                editor.rendering_ = false;
            });
        });
}

// Ends a successful render: saving is possible again, and the movie's path is kept for openSheet,
// which needs it once a saving method has been picked.
void BlendViewController::openChooserWith(std::optional<std::filesystem::path> rendered) {
    rendering_ = false;
    finalSaveVideoURL = std::move(rendered);
    SaveRoad::openChooser(*this, weakSelf(), false);
}

void BlendViewController::passSavingMethod(SavingtypeMethod method) {
    openSheet(method);
}

void BlendViewController::openSavingMethod(SavingtypeMethod method) {
    openSheet(method);
}

void BlendViewController::openSheet(SavingtypeMethod method) {
    if (!finalSaveVideoURL) {
        console().line("BlendViewController: there is no rendered video to save");
        return;
    }
    SaveRoad::openSheet(*this, method, SaveRoad::SheetContent{{}, finalSaveVideoURL}, weakSelf(),
                        weakSelf());
}

// The steps have to follow one another: a sheet still on screen is dismissed first and next runs
// as its completion, since the ad or the share screen is presented from this screen. The details
// go into fields because the ad returns through its delegate methods, which carry none of them.
void BlendViewController::passDataToShare(const SaveModelDetails& details) {
    mainQueue().async(whileAlive<BlendViewController>([details](BlendViewController& editor) {
        auto next = editor.whileAlive<BlendViewController>([details](BlendViewController& e) {
            e.finalImage = details.shareimage;
            e.finalURL = details.sharedURL;
            e.enumType = details.saveType;
            if (e.interstitial)
                e.interstitial->present(&e);
            else
                e.openShareScreen();
        });
        if (editor.presentedViewController())
            editor.dismiss(true, next);
        else
            next();
    }));
}

// Reads the fields passDataToShare filled, so it must run after it. The URL is left out for JPG,
// where the picture is passed on without it.
void BlendViewController::openShareScreen() {
    SaveModelDetails details;
    details.shareimage = finalImage;
    details.saveType = enumType;
    if (enumType != SavingtypeMethod::JPG) details.sharedURL = finalURL;
    RateShareController::presentOver(*this, details);
}

void BlendViewController::adDidDismissFullScreenContent(InterstitialAd&) {
    openShareScreen();
}

// A failed ad must not hold up the sharing, so the path goes on just as after a dismissed one.
void BlendViewController::didFailToPresentFullScreenContentWithError(InterstitialAd&,
                                                                     const Error&) {
    openShareScreen();
}

// --- History ---

void BlendViewController::connectHistory() {
    history_->attach(view(), outlet<Button>("undoButton"), outlet<Button>("redoButton"));
    history_->setReadiness([this] { return historyReadiness(); });
}

UndoHistory::Readiness BlendViewController::historyReadiness() const {
    // A render on its way, a sheet or the picker over the screen, the merge tool fading: the
    // screen is not in a state of its own to go back from.
    if (rendering_ || presentedViewController() || isBeingPresented() ||
        Animator::shared().isAnimating())
        return UndoHistory::Readiness::Refuse;
    return UndoHistory::Readiness::Ready;
}

void BlendViewController::recordChange(const std::function<void()>& change) {
    const VideoEditorState before = currentState();
    change();
    steps_.record(before, currentState());
}

VideoEditorState BlendViewController::currentState() const {
    VideoEditorState state;
    state.option = renderoptionSelection;
    state.look = selectedIndex;
    for (const AssetPtr& clip : videoClips)
        state.clips.push_back(clip->path());
    return state;
}

void BlendViewController::showState(const VideoEditorState& state) {
    const VideoEditorState now = currentState();
    if (state.clips != now.clips) showClips(state.clips);
    if (state.option != now.option)
        switchTool(
            outlet<Button>(state.option == WriteOption::Blend ? "blendButton" : "mergeButton"),
            state.option == WriteOption::Blend ? blendTag : mergeTag);
    if (state.look != now.look) showLook(state.look);
}

// Back to fewer clips drops the added ones; forward adds them again as the picker did.
void BlendViewController::showClips(const std::vector<std::filesystem::path>& clips) {
    while (videoClips.size() > clips.size()) {
        videoClips.pop_back();
        if (thumbimageArr && thumbimageArr->size() > videoClips.size()) thumbimageArr->pop_back();
    }
    mergecollectionView->reloadData();
    replaceCollectionView->reloadData();
    for (size_t i = videoClips.size(); i < clips.size(); ++i)
        appendClip(clips[i]);
}

void BlendViewController::showLook(std::optional<int> look) {
    if (selectedIndex) {
        deselectLook(*selectedIndex);
        filtercollectionView->deselectItem({0, *selectedIndex});
    }
    if (look) {
        filtercollectionView->selectItem({0, *look});
        return chooseLook(*look);
    }
    selectedIndex.reset();
    videoPlayer2->setShownFrameHook({});
    if (renderoptionSelection == WriteOption::Merge) showMergePreview(videoClips);
}

} // namespace duet
