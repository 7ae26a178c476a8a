#include "HomeScreenFixture.h"
#include "ScriptedPromptPresenter.h"
#include "ads/AdsConsentManager.h"
#include "platform/adkit/AdKitError.h"
#include "platform/adkit/ConsentInformation.h"
#include "platform/adkit/ConsentPrompts.h"
#include "platform/adkit/FullScreenAdPresenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BannerView.h"

namespace duet::test {
namespace {

// Shows full-screen ads to nobody: it records each presentation and keeps its finish for
// the test to call, as the person closing the ad or the ad failing would.
class HeldAdPresenter : public FullScreenAdPresenter {
public:
    // Returns without calling done, which leaves the ad showing until a test takes the completion
    // from the list and calls it.
    void present(ViewController*, const HouseAdCreative&,
                 std::function<void(std::optional<Error>)> done) override {
        finished.push_back(std::move(done));
    }
    std::vector<std::function<void(std::optional<Error>)>> finished;
};

class HomeAdsTest : public HomeScreenTest {
protected:
    HomeAdsTest() : previousAds(setFullScreenAdPresenter(ads)) {
        // Settings an earlier test in this process may have left.
        UserDefaults::standard().removeObject("ConsentRequired");
        UserDefaults::standard().removeObject("ConsentUpdateFails");
        ConsentInformation::sharedInstance().reset(); // a first run: the form is shown
    }
    ~HomeAdsTest() override { setFullScreenAdPresenter(previousAds); }

    void pickTwoPhotos() {
        screen->didSelectItem(0);
        screen->didSelectItem(1);
        settle();
    }
    Button* privacyButton() { return screen->outlet<Button>("privacySettingsButton"); }
    // The privacy settings button, answered with `choice` ("Show Ads" or "Turn Off Ads").
    void choosePrivacyOption(const char* choice) {
        prompts->answer(ConsentPrompts::kPrivacyOptions, choice);
        screen->privacySettingsButton();
        settle();
    }
    AlertController* alert() {
        return dynamic_cast<AlertController*>(screen->presentedViewController());
    }

    std::shared_ptr<HeldAdPresenter> ads = std::make_shared<HeldAdPresenter>();
    std::shared_ptr<FullScreenAdPresenter> previousAds;
    InstalledPrompts prompts;
};

TEST_F(HomeAdsTest, NextShowsTheLoadedAdFirstAndOpensTheEditorWhenItIsClosedOrFails) {
    // Comes after the constructor's reset and before open(), so the screen finds consent already
    // given and loads an ad without asking.
    ConsentInformation::sharedInstance().recordChoice(true); // accepted in an earlier run
    open();
    ASSERT_NE(screen->interstitial, nullptr) << "loaded with the library's set-up";
    pickTwoPhotos();
    const struct {
        const char* name;
        std::optional<Error> outcome;
    } endings[] = {{"closed", std::nullopt},
                   {"failed", Error{"AdKit", kAdKitPresentationFailed, "cannot show"}}};
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        // Editors add up over the two rounds, so each round compares with its own starting count.
        const int editorsBefore = opened.photoEditors;
        ASSERT_NE(screen->interstitial, nullptr) << "a new ad loads after each editor";
        screen->doneAction();
        settle();
        ASSERT_EQ(ads->finished.size(), 1u);
        EXPECT_EQ(opened.photoEditors, editorsBefore) << "the ad comes first";
        // The completion is moved out and the list emptied before the call, so an ad presented
        // while it runs could not disturb it, and the next round again expects exactly one entry.
        auto finish = std::move(ads->finished.front());
        ads->finished.clear();
        finish(ending.outcome);
        settle();
        EXPECT_EQ(opened.photoEditors, editorsBefore + 1);
        // Takes the editor away so that the next round starts from the home screen with its photos
        // still picked.
        screen->dismiss(false);
        settle();
    }
}

TEST_F(HomeAdsTest, WithoutALoadedAdNextOpensTheEditorAtOnce) {
    open();
    // Dropped after open(), so consent and set-up play no part: the missing ad alone decides the
    // path.
    screen->interstitial.reset();
    pickTwoPhotos();
    screen->doneAction();
    settle();
    EXPECT_TRUE(ads->finished.empty());
    EXPECT_EQ(opened.photoEditors, 1);
}

TEST_F(HomeAdsTest, ANextThatWouldOpenNothingShowsNoAd) {
    ConsentInformation::sharedInstance().recordChoice(true); // accepted in an earlier run
    open();
    ASSERT_NE(screen->interstitial, nullptr);
    pickTwoPhotos();
    screen->segmentAction(2);
    screen->didSelectItem(0); // a video pick drops the second photo
    library->drain();
    settle();
    screen->segmentAction(0);
    ASSERT_EQ(screen->imageArr.size(), 1u);
    screen->doneAction();
    settle();
    EXPECT_TRUE(ads->finished.empty()) << "no ad for a Next that opens nothing";
    EXPECT_EQ(opened.photoEditors, 0);
    EXPECT_NE(screen->interstitial, nullptr) << "the ad waits for a real Next";
}

TEST_F(HomeAdsTest, TheConsentAnswerDecidesWhetherAdsStartAndThePrivacyButtonIsOn) {
    const struct {
        const char* answer;
        bool adsStarted;
    } cases[] = {{ConsentPrompts::kAccept, true}, {ConsentPrompts::kDecline, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Without this the answer recorded in the first round would keep the form from opening in
        // the second.
        ConsentInformation::sharedInstance().reset();
        prompts->answer(ConsentPrompts::kConsentForm, c.answer);
        open();
        // The presenter counts over both rounds, so the second sees more than one.
        EXPECT_GE(prompts->count(ConsentPrompts::kConsentForm), 1u);
        EXPECT_EQ(screen->isAdsStartCalled, c.adsStarted);
        EXPECT_EQ(screen->interstitial != nullptr, c.adsStarted)
            << "a full-screen ad is loaded only once consent allows ads";
        // Holds after a decline too, since the button depends on whether options are required and
        // not on the answer.
        EXPECT_TRUE(privacyButton()->isEnabled()) << "privacy options are required";
    }
}

TEST_F(HomeAdsTest, APrivacyFormErrorIsShownWithPleaseTryAgainLater) {
    ASSERT_TRUE(UserDefaults::standard().set("ConsentRequired", false).ok());
    open();
    EXPECT_TRUE(screen->isAdsStartCalled) << "no consent needed";
    EXPECT_FALSE(privacyButton()->isEnabled());
    // Calls the action directly because the disabled button could not be clicked; this is how the
    // error path is reached.
    screen->privacySettingsButton();
    settle();
    ASSERT_NE(alert(), nullptr);
    EXPECT_FALSE(alert()->title().empty()) << "the error's description";
    EXPECT_EQ(alert()->message(), "Please try again later.");
    ASSERT_EQ(alert()->actions().size(), 1u);
    EXPECT_EQ(alert()->actions()[0].title, "OK");
    EXPECT_EQ(alert()->actions()[0].style, AlertController::Action::Style::Cancel);
}

TEST_F(HomeAdsTest, PrivacyOptionsWhenRequiredOpenTheFormWithoutAnAlert) {
    prompts->answer(ConsentPrompts::kConsentForm, ConsentPrompts::kAccept);
    open();
    screen->privacySettingsButton();
    settle();
    EXPECT_EQ(prompts->count(ConsentPrompts::kPrivacyOptions), 1u);
    // The counterpart of the error test: an outcome without an error must not bring up an alert.
    EXPECT_EQ(alert(), nullptr);
}

// A change in the privacy options applies at once, without a restart: "Turn Off Ads" takes
// the banner's ad and the loaded full-screen ad away, so Next opens the editor with no ad;
// "Show Ads" brings both back.
TEST_F(HomeAdsTest, AChangeOfConsentAppliesAtOnce) {
    prompts->answer(ConsentPrompts::kConsentForm, ConsentPrompts::kAccept);
    open();
    auto* banner = screen->outlet<BannerView>("bannerView");
    ASSERT_TRUE(banner->hasAd());
    ASSERT_NE(screen->interstitial, nullptr);

    choosePrivacyOption(ConsentPrompts::kTurnOffAds);
    EXPECT_FALSE(AdsConsentManager::shared().canRequestAds());
    EXPECT_FALSE(banner->hasAd());
    EXPECT_EQ(screen->interstitial, nullptr);
    pickTwoPhotos();
    screen->doneAction();
    settle();
    EXPECT_TRUE(ads->finished.empty()) << "no ad before the editor";
    EXPECT_EQ(opened.photoEditors, 1);
    EXPECT_EQ(screen->interstitial, nullptr) << "none is loaded for the next Next either";
    screen->dismiss(false);
    settle();

    choosePrivacyOption(ConsentPrompts::kShowAds);
    EXPECT_TRUE(banner->hasAd());
    EXPECT_NE(screen->interstitial, nullptr);
}

// Declined at the start: no ads at all, until "Show Ads" starts them.
TEST_F(HomeAdsTest, ShowAdsAfterADeclineStartsAdsAtOnce) {
    prompts->answer(ConsentPrompts::kConsentForm, ConsentPrompts::kDecline);
    open();
    auto* banner = screen->outlet<BannerView>("bannerView");
    EXPECT_FALSE(screen->isAdsStartCalled);
    EXPECT_FALSE(banner->hasAd());
    choosePrivacyOption(ConsentPrompts::kShowAds);
    EXPECT_TRUE(screen->isAdsStartCalled);
    EXPECT_TRUE(banner->hasAd());
    EXPECT_NE(screen->interstitial, nullptr);
}

// A banner taken away while its ad is still on its way stays empty.
TEST_F(HomeAdsTest, ABannerRemovedWhileLoadingStaysEmpty) {
    prompts->answer(ConsentPrompts::kConsentForm, ConsentPrompts::kAccept);
    open();
    auto* banner = screen->outlet<BannerView>("bannerView");
    const QString name = banner->accessibleName();
    banner->load(AdRequest());
    banner->removeAd();
    settle();
    EXPECT_FALSE(banner->hasAd());
    EXPECT_FALSE(banner->accessibleName().startsWith("Ad: "));
    EXPECT_NE(name, banner->accessibleName()) << "the ad's name is gone with it";
}

TEST_F(HomeAdsTest, AConsentUpdateErrorIsWrittenToTheConsole) {
    // Must be stored before open(), which is when the update runs and fails.
    ASSERT_TRUE(UserDefaults::standard().set("ConsentUpdateFails", true).ok());
    open();
    EXPECT_TRUE(consoleHas("Error: "));
    EXPECT_FALSE(screen->isAdsStartCalled);
}

} // namespace
} // namespace duet::test
