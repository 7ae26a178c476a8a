#pragma once

#include "app/EditorHandOff.h"
#include "app/ImageEffectReplaceProtocol.h"
#include "export/DataPassingToShareController.h"
#include "export/NewSavingMethod.h"
#include "export/SaveModelDetails.h"
#include "export/SavingtypeMethod.h"
#include "export/savingMethodPass.h"
#include "platform/adkit/FullScreenContentDelegate.h"
#include "platform/graphics/Image.h"
#include "platform/media/Asset.h"
#include "platform/media/Player.h"
#include "platform/ui/UndoHistory.h"
#include "platform/ui/ViewController.h"
#include "video/WriteOption.h"
#include "video/screens/VideoEditorState.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace duet {

class Button;
class CollectionView;
class ImagePickerController;
class InterstitialAd;
class LayoutConstraint;
class PlayerView;
struct PickedMedia;

// The video editor: the two clips from the home screen play stacked (the second at half
// opacity) or one after the other, a strip of 23 looks previews a look on the second clip,
// the merge tool adds up to one more clip, the replace tool hands a slot back to the home
// screen, and Save renders, applies the look and goes down the save road: the format
// chooser, the format's sheet, a full-screen ad if one is loaded, then the share screen.
class BlendViewController : public ViewController,
                            public VideoEditorInput,
                            public savingMethodPass,
                            public NewSavingMethod,
                            public DataPassingToShareController,
                            public FullScreenContentDelegate {
    Q_OBJECT
public:
    static constexpr int blendTag = 250, mergeTag = 251, replaceTag = 252, addClipTag = 300;
    static constexpr int labelTagOffset = 10;
    static constexpr int maximumClips = 3;
    static constexpr double toolFadeSeconds = 0.5;

    BlendViewController();
    ~BlendViewController() override;

    // What the home screen hands over.
    void setVideoURLs(std::vector<std::filesystem::path> urls) override;
    void setThumbnails(std::vector<ImagePtr> thumbnails) override;
    void setReplaceDelegate(std::weak_ptr<ImageEffectReplaceProtocol> delegate) override;

    // Outlets.
    QWidget* containerView = nullptr;
    Button* playBtn = nullptr;
    CollectionView* filtercollectionView = nullptr;
    CollectionView* mergecollectionView = nullptr;
    CollectionView* replaceCollectionView = nullptr;
    LayoutConstraint* replacetopConstraints = nullptr;
    QWidget* bottomtoolView = nullptr;
    QWidget* mergetoolView = nullptr;

    // State.
    std::optional<std::filesystem::path> finalSaveVideoURL;
    std::optional<std::vector<ImagePtr>> thumbimageArr;
    std::optional<std::vector<std::filesystem::path>> videourlArr;
    std::optional<int> selectedIndex;
    double blendOpacity = 0.5;
    std::shared_ptr<Player> videoPlayer = std::make_shared<Player>();
    PlayerView* playerController = nullptr;
    ImagePtr finalImage;
    std::optional<std::filesystem::path> finalURL;
    SavingtypeMethod enumType = SavingtypeMethod::JPG;
    std::shared_ptr<Player> videoPlayer2 = std::make_shared<Player>();
    PlayerView* playerController2 = nullptr;
    WriteOption renderoptionSelection = WriteOption::Blend;
    std::vector<AssetPtr> videoClips;
    std::weak_ptr<ImageEffectReplaceProtocol> replaceDelegate;
    std::shared_ptr<InterstitialAd> interstitial;

    // The storyboard's actions.
    void mergeblendAction(Button* sender);
    void addnew_writemergeAction(Button* sender);
    void cancemergeTool();
    void saveAction();
    void backAction();
    void playbtnAction();

    void showBlendPreview();
    void showMergePreview(const std::vector<AssetPtr>& clips);
    void renderAndSave();

    // The strips' selections, as a tap on an item makes them.
    void selectLook(int index);
    void deselectLook(int index);
    void selectReplaceTile(int index);
    // What the picker hands back, and its cancel.
    void imagePickerDidFinishPicking(ImagePickerController& picker, const PickedMedia& media);
    void imagePickerControllerDidCancel(ImagePickerController& picker);

    // Space: pauses a playing preview, or plays a paused one on from where it stands.
    void togglePlayback();
    bool isPreviewPlaying() const;

    // The save road.
    void passSavingMethod(SavingtypeMethod method) override;
    void openSavingMethod(SavingtypeMethod method) override;
    void passDataToShare(const SaveModelDetails& details) override;
    void openShareScreen();
    void adDidDismissFullScreenContent(InterstitialAd& ad) override;
    void didFailToPresentFullScreenContentWithError(InterstitialAd& ad,
                                                    const Error& error) override;

    // Blend or Merge, a look and an added clip are each one step of this history.
    UndoHistory& history() const { return *history_; }
    VideoEditorState currentState() const;
    void showState(const VideoEditorState& state);

    // The looks' thumbnails as they have arrived, by index (null until then).
    const std::vector<ImagePtr>& lookThumbnails() const { return lookThumbnails_; }

    // The look's name as the strip titles it: up to its first ".".
    static std::string lookTitle(const std::string& lutName);
    // The picker the merge tool opens; tests give one over their own library.
    std::function<std::shared_ptr<ImagePickerController>()> makePicker;

    void escapePressed() override { backAction(); }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The track whose turn the merge preview gives every clip: none unless all are alike.
    static std::optional<AssetTrack> sharedOrientation(const std::vector<AssetPtr>& clips);
    void connectActions();
    void connectLookStrip();
    void connectMergeStrip();
    void connectReplaceStrip();
    void requestLookThumbnails();
    void loadInterstitial();
    void makePlayButton();
    // A new player for `item`, shown by `view` in the preview area.
    std::shared_ptr<Player> showPlayer(PlayerView* view, PlayerItemPtr item, double alpha,
                                       bool controls);
    void watchLongerItemEnd();
    void stopWatchingEnd();
    void startPlaying(const std::shared_ptr<Player>& player);
    void pausePlayers();
    void openChooserWith(std::optional<std::filesystem::path> rendered);
    void composerFinished(std::optional<std::filesystem::path> output, std::optional<Error> error);
    void applyLook(int index, const std::filesystem::path& rendered);
    void renderFailed(const std::string& why);
    // Why the clips of the current mode cannot be rendered, if they cannot.
    std::optional<std::string> unreadableClip(bool blending) const;
    void openSheet(SavingtypeMethod method);
    void addClip(const std::filesystem::path& url);
    void appendClip(const std::filesystem::path& url);
    void switchTool(Button* sender, int tag);
    void chooseLook(int index);
    // The chosen look on the blend preview's second clip, if one is chosen.
    void showLookOnSecondClip();
    std::optional<std::filesystem::path> secondVideo() const;
    std::weak_ptr<BlendViewController> weakSelf();
    void connectHistory();
    UndoHistory::Readiness historyReadiness() const;
    void recordChange(const std::function<void()>& change);
    void showClips(const std::vector<std::filesystem::path>& clips);
    void showLook(std::optional<int> look);

    std::vector<ImagePtr> lookThumbnails_;
    AssetPtr secondClip_;
    std::shared_ptr<Player> watchedPlayer_;
    std::optional<Player::ObserverToken> endToken_;
    bool rendering_ = false;
    UndoHistory* history_ = new UndoHistory(this);
    StateRecorder<VideoEditorState> steps_{
        *history_, [this](const VideoEditorState& state) { showState(state); }};
};

} // namespace duet
