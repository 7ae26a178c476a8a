#pragma once

#include "export/SaveModelDetails.h"
#include "export/SavingtypeMethod.h"
#include "platform/base/Error.h"
#include "platform/graphics/Image.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/ViewController.h"
#include "promo/PromotionSettings.h"
#include "share/screens/RateShareEnvironment.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace duet {

class Button;
class ChangeRequest;
class CrossPromotionCoordinater;
class Player;
class PlayerView;

// The screen after a save: stores the result in the photo library where its format needs
// it, shows it (a movie in a player), says what happened in a toast, opens the share
// sheet, offers the rating panel when the rating service asks for it, and three seconds
// after loading asks the promotion service for a custom interstitial.
class RateShareController : public ViewController {
    Q_OBJECT
public:
    RateShareController();
    ~RateShareController() override;

    // What an editor does with a finished writer's result: a share screen with the record's
    // picture, format and (for every format but JPG) file, presented over `from`'s context,
    // animated.
    static std::shared_ptr<RateShareController> presentOver(ViewController& from,
                                                            const SaveModelDetails& details,
                                                            RateShareEnvironment environment = {});

    // Input, set by the editor before the screen loads.
    std::optional<std::filesystem::path> sharevideoURL; // every format but JPG
    ImagePtr shareImage;                                // the result, or its preview
    SavingtypeMethod fetchData = SavingtypeMethod::JPG;
    RateShareEnvironment environment;

    // The tag of the rating button last chosen.
    std::optional<int> currentseletedIndex;
    std::shared_ptr<Player> avplayer;
    PlayerView* playerController = nullptr;
    std::shared_ptr<CrossPromotionCoordinater> promotionCoordinator;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillTransitionToSize(QSizeF size) override;

    // The storyboard's actions.
    void backClick();
    void shareClick();
    void rateToolAction(Button* sender);
    void suggestionClick();
    void cancelRatingPopup();
    void moreclick(Button* sender);
    void DelayFun();
    void mailComposeControllerDidFinish(MailComposeResult result);

    // The toast of each format.
    static QString toastText(SavingtypeMethod format);
    // The toast when the library did not take the result.
    static QString notSavedToastText();
    // Whether the screen was given something to save and share.
    bool hasResult() const;

private:
    UserDefaults& defaults() const;
    PhotoLibrary& photoLibrary() const;
    std::shared_ptr<ProcessLauncher> launcher() const;
    PromotionSettings promotion() const;
    FeedbackDiagnostics diagnostics() const;

    void wireActions();
    void prepareRatingPanel();
    void requestRating();
    void hideRatingPanel();
    void showRatingPanel();
    void checkLibraryAccess();
    void actOnFormat();
    void showSample();
    void playMovie(const std::filesystem::path& movie);
    void showTIFF(const std::filesystem::path& file);
    using Announce = std::function<void(bool stored)>;
    void storeInLibrary(const Announce& announce);
    void storePicture(ImagePtr picture, const Announce& announce);
    void storeImageFile(const std::filesystem::path& file, const Announce& announce);
    void storeMovie(const std::filesystem::path& file, const Announce& announce);
    void changeLibrary(std::function<void(ChangeRequest&)> block, const Announce& announce);
    std::optional<std::filesystem::path> checkedFile() const;
    void fadeToastLabel();
    void openShareSheet();
    void composeFeedback();
    void showNoMailAlert(const std::string& subject);
    void askForReview();
    void presentInterstitial(ImagePtr image, const std::string& link);
    void loadBanner(double viewWidth);
    std::weak_ptr<RateShareController> weakSelf();

    bool isRate_ = false;
    bool sheetOpened_ = false;
    bool interstitialShown_ = false;
    bool panelSlideWanted_ = false; // until the panel is closed or hidden
    std::unique_ptr<MailComposer> mailComposer_;
};

} // namespace duet
