// The rating panel: when the rating service switches it on, the three ratings and their
// texts, the store review prompt, the feedback mail and "isRate" across visits.
#include "ClipFactory.h"
#include "RateShareFixture.h"
#include "platform/adkit/ConsentInformation.h"
#include "platform/services/SystemPrompts.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BannerView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ViewLayer.h"
#include "share/FeedbackMail.h"

#include <QtTest/QTest>
#include <fstream>
#include <sstream>

namespace duet::test {
namespace {

using namespace std::chrono_literals;

// Drives the panel with real mouse clicks on the screen's outlets and reads the outcome from
// constraints, stored defaults, the prompt counter and the launcher's record.
class RatingPanelTest : public RateShareTest {
protected:
    // A JPG result's screen, with the rating service's answer applied.
    std::shared_ptr<RateShareController> openAndAnswer() {
        auto screen = makeScreen(SavingtypeMethod::JPG, Image::make(Bitmap(4, 4)), std::nullopt);
        openHoldingTheAnswer(screen);
        // Two seconds cover the one second wait and the half second slide, so a panel that was
        // switched on is fully up afterwards.
        settle(2);
        // With the share sheet gone, whatever the screen presents next, such as the mail alert, is
        // what presentedViewController() returns.
        if (screen->presentedViewController()) screen->presentedViewController()->dismiss(false);
        settle();
        return screen;
    }
    // Opens the screen and applies the rating service's answer on the main queue; the
    // answer is held until the screen has loaded, so its arrival is known.
    void openHoldingTheAnswer(const std::shared_ptr<RateShareController>& screen) {
        const int before = server.hits("ratingapi.php");
        server.holdAnswers("ratingapi.php");
        open(screen);
        // Offline no request is sent, so waiting for one would only run into the timeout.
        if (!online) return;
        EXPECT_TRUE(server.waitForRequests(before + 1, 5s));
        server.releaseAnswers("ratingapi.php");
        // The answer comes back from another thread as a main queue task and changes the screen
        // only when runPending() runs it.
        EXPECT_TRUE(queue_->waitForTask(5s));
        queue_->runPending();
    }
    // Visibility alone is not enough: the panel is already visible while it waits below the edge
    // for its slide. A constant of 0 is the raised position, -550 the lowered one.
    static bool panelUp(RateShareController& screen) {
        return screen.outlet<QWidget>("rateView")->isVisible() &&
               screen.outlet<LayoutConstraint>("ratebottomConstraints")->constant() == 0;
    }
    // Finds a rating button by its layer's tag, 600 to 602 in these tests, and gives null when
    // none carries it.
    static Button* ratingButton(RateShareController& screen, int tag) {
        for (auto* b : screen.outlet<QWidget>("rateView")->findChildren<Button*>())
            if (ViewLayer::of(b).tag() == tag) return b;
        return nullptr;
    }
    void choose(RateShareController& screen, int tag) {
        QTest::mouseClick(ratingButton(screen, tag), Qt::LeftButton);
        settle();
    }
    void pressAction(RateShareController& screen) {
        QTest::mouseClick(screen.outlet<Button>("suggestionBtn"), Qt::LeftButton);
        settle();
    }
};

TEST_F(RatingPanelTest, TheServiceSwitchesThePanelOnAfterASecondAndItSlidesUpOverHalfOfOne) {
    serveRating(1);
    auto screen = makeScreen(SavingtypeMethod::JPG, Image::make(Bitmap(4, 4)), std::nullopt);
    openHoldingTheAnswer(screen);
    auto* panel = screen->outlet<QWidget>("rateView");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(screen->outlet<BannerView>("bannerView")->isVisible());
    EXPECT_EQ(screen->outlet<Label>("mainInstruction")->text(),
              "We tried to make this app helpful and easy to use.Please select how you feel.");
    EXPECT_EQ(ViewLayer::of(panel).cornerRadius(), 10);
    const double hiddenTop = panel->y();
    // At 0.9 s the panel must not have moved. Another 0.7 s makes 1.6 s, just past the 1.5 s that
    // the wait and the slide take together.
    settle(0.9);
    EXPECT_EQ(panel->y(), hiddenTop) << "the slide waits a second";
    settle(0.7);
    EXPECT_TRUE(panelUp(*screen));
    // QRect::bottom() is y + height - 1, so the added 1 gives the true lower edge, which must meet
    // the bottom of the view.
    EXPECT_EQ(panel->geometry().bottom() + 1, screen->view()->height());
}

// Each case spoils one condition and expects the same quiet result: no panel, the banner in place
// and the constraint still at -550. The huge answer is well-formed JSON, 4 MiB of spaces around an
// empty object, so it differs from the malformed one in size and not in syntax.
TEST_F(RatingPanelTest, ThePanelStaysHiddenUnlessTheServiceAsksAndNothingStoredForbidsIt) {
    const struct {
        const char* why;
        std::function<void()> arrange;
    } cases[] = {
        {"isCheck 0", [this] { serveRating(0); }},
        {"not listed",
         [this] {
             // The app name matches here and only the account differs, so a match on the name
             // alone would wrongly raise the panel.
             server.serve("ratingapi.php", 200,
                          R"([{"appName":"Duet","accountName":"XX","isCheck":1}])");
         }},
        {"malformed", [this] { server.serve("ratingapi.php", 200, "[{\"appN"); }},
        {"server error", [this] { server.serve("ratingapi.php", 500, "[]"); }},
        {"huge",
         [this] { server.serve("ratingapi.php", 200, "[" + std::string(4 << 20, ' ') + "{}]"); }},
        {"already rated",
         [this] {
             serveRating(1);
             // The service still says yes in this case, which leaves the stored flag as the one
             // thing keeping the panel down.
             defaults.set("isRate", true);
         }},
    };
    for (const auto& c : cases) {
        // Clears any stored rating first, so that a case fails or passes on its own condition.
        defaults.removeObject("isRate");
        c.arrange();
        auto screen = openAndAnswer();
        EXPECT_FALSE(screen->outlet<QWidget>("rateView")->isVisible()) << c.why;
        EXPECT_TRUE(screen->outlet<BannerView>("bannerView")->isVisible()) << c.why;
        EXPECT_EQ(screen->outlet<LayoutConstraint>("ratebottomConstraints")->constant(), -550);
        screen->backClick();
        settle(5);
    }
}

TEST_F(RatingPanelTest, OfflineTheServiceIsNotAskedAndEverythingElseWorks) {
    online = false;
    serveRating(1);
    auto screen = openAndAnswer();
    EXPECT_EQ(server.hits("ratingapi.php"), 0);
    EXPECT_FALSE(screen->outlet<QWidget>("rateView")->isVisible());
    // The JPG result still reaches the library as one image although the rating service was never
    // asked.
    EXPECT_EQ(assets(LibraryMediaType::Image), 1u);
}

TEST_F(RatingPanelTest, EachRatingShowsItsTextsAndShrinksTheButtons) {
    serveRating(1);
    auto screen = openAndAnswer();
    const struct {
        int tag;
        const char* heading;
        const char* line;
        const char* button;
    } rows[] = {
        {600, "Need Help", "Don't worry, we are here to help you.", "ASK FOR HELP"},
        {601, "Give Suggestion", "Or maybe, ask for new feature", "SEND"},
        {602, "Thank You", "Please write a review on the App Store", "Rate Now"},
    };
    // The ratings are chosen one after another on the same screen, so each pass also shows that
    // the previous choice's texts and selection are replaced.
    for (const auto& row : rows) {
        choose(*screen, row.tag);
        EXPECT_EQ(screen->currentseletedIndex, row.tag);
        for (int tag : {600, 601, 602})
            EXPECT_EQ(ratingButton(*screen, tag)->isSelected(), tag == row.tag);
        EXPECT_EQ(screen->outlet<Label>("instructionLbl")->text(), row.heading);
        EXPECT_EQ(screen->outlet<Label>("instructionLbl2")->text(), row.line);
        EXPECT_EQ(screen->outlet<Button>("suggestionBtn")->title(), row.button);
        EXPECT_EQ(screen->outlet<Label>("mainInstruction")->text(), "");
        // This is the size after layout, while the table below checks the constraint constants
        // that lead to it.
        EXPECT_EQ(ratingButton(*screen, row.tag)->size(), QSize(44, 44));
        // The names are outlet keys looked up as strings, so they have to match the interface file
        // letter for letter, odd spellings included.
        const struct {
            const char* name;
            double value;
        } constants[] = {{"rategoodbtnverticleConstraints", -35},
                         {"maininstrucverticlaconstrints", 5},
                         {"goodBtnHeightConstraints", 44},
                         {"goodbtnWidthCOnstraints", 44},
                         {"mainInstrucHeightConstraints", 0}};
        for (const auto& c : constants)
            EXPECT_EQ(screen->outlet<LayoutConstraint>(c.name)->constant(), c.value) << c.name;
        EXPECT_EQ(ViewLayer::of(screen->outlet<Button>("suggestionBtn")).cornerRadius(), 6);
    }
    // Comes last so that it covers the outlet lookups of all three passes.
    EXPECT_FALSE(consoleHas("outlet")) << "every outlet is in the interface file";
}

TEST_F(RatingPanelTest, RateNowAsksForAReviewAndTheNextVisitKeepsThePanelHidden) {
    serveRating(1);
    auto first = openAndAnswer();
    ASSERT_TRUE(panelUp(*first));
    choose(*first, 602);
    pressAction(*first);
    EXPECT_EQ(prompts->count(SystemPrompts::kStoreReview), 1u);
    EXPECT_TRUE(defaults.boolForKey("isRate"));
    first->backClick();
    settle(5);

    // The server still answers with isCheck 1, so it is the stored "isRate" that keeps the panel
    // hidden on this visit.
    auto second = openAndAnswer();
    EXPECT_FALSE(second->outlet<QWidget>("rateView")->isVisible());
}

// With no button chosen the action takes the same path as rating 602: one review prompt, and the
// visit counts as rated.
TEST_F(RatingPanelTest, TheActionWithoutARatingAlsoAsksForAReview) {
    serveRating(1);
    auto screen = openAndAnswer();
    pressAction(*screen);
    EXPECT_EQ(prompts->count(SystemPrompts::kStoreReview), 1u);
    EXPECT_TRUE(defaults.boolForKey("isRate"));
}

TEST_F(RatingPanelTest, ClosingThePanelBringsTheBannerBackAndItMayReturnNextTime) {
    serveRating(1);
    auto screen = openAndAnswer();
    QTest::mouseClick(screen->outlet<Button>("cancelRatingBtn"), Qt::LeftButton);
    // Checked before any time passes: the banner returns with the click itself, while the panel
    // still needs time to slide away.
    EXPECT_TRUE(screen->outlet<BannerView>("bannerView")->isVisible());
    settle(1.5);
    EXPECT_EQ(screen->outlet<LayoutConstraint>("ratebottomConstraints")->constant(), -550);

    // The panel's top is at or below the view's lower edge, so no part of it shows.
    EXPECT_GE(screen->outlet<QWidget>("rateView")->y(), screen->view()->height());
    EXPECT_FALSE(defaults.boolForKey("isRate"));
    screen->backClick();
    settle(5);
    // Closing stored nothing, so a new screen with the same answer from the service raises the
    // panel again.
    EXPECT_TRUE(panelUp(*openAndAnswer()));
}

// The mail goes to our support address with the subject and the diagnostics body exactly
// as support reads them, and finishing the composer (even cancelled) counts as rated.
TEST_F(RatingPanelTest, HelpAndSuggestionWriteTheFeedbackMail) {
    serveRating(1);
    for (int tag : {600, 601}) {
        // The first pass ends with "isRate" set, which would keep the panel hidden in the second.
        defaults.removeObject("isRate");
        // Emptied so that the single launch expected below belongs to this pass.
        launcher->launched.clear();
        launcher->launchStatus = 1; // the mail program gave up: the composer was cancelled
        auto screen = openAndAnswer();
        choose(*screen, tag);
        pressAction(*screen);
        settle();
        ASSERT_EQ(launcher->launched.size(), 1u) << tag;
        const auto& words = launcher->launched[0];
        // Returns the argument that follows a flag, or an empty string when the flag is missing or
        // is the last word.
        const auto after = [&](const std::string& word) {
            auto it = std::find(words.begin(), words.end(), word);
            return it != words.end() && it + 1 != words.end() ? *(it + 1) : std::string();
        };
        const FeedbackDiagnostics about = *screen->environment.diagnostics;
        EXPECT_EQ(after("--subject"), "Duet 1.0.0 Build 7");
        EXPECT_EQ(words.back(), "support@duet.invalid");
        // The body travels as a file named after --attach, so it is read back and compared whole
        // with what htmlBody makes from the same diagnostics.
        std::ifstream body(after("--attach"), std::ios::binary);
        std::stringstream html;
        html << body.rdbuf();
        EXPECT_EQ(html.str(), FeedbackMail::htmlBody(about));
        // Holds although the launcher reported status 1: any end of the composer counts as rated.
        EXPECT_TRUE(defaults.boolForKey("isRate")) << tag;
        EXPECT_EQ(prompts->count(SystemPrompts::kStoreReview), 0u);
        screen->backClick();
        settle(5);
    }
}

TEST_F(RatingPanelTest, WithoutAMailProgramAnAlertSaysSo) {
    serveRating(1);
    // With nothing installed, hasProgram() is false for every name, so the screen finds no mail
    // program to start.
    launcher->installed.clear();
    auto screen = openAndAnswer();
    choose(*screen, 600);
    pressAction(*screen);
    auto* alert = dynamic_cast<AlertController*>(screen->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Duet 1.0.0 Build 7");
    EXPECT_EQ(alert->message(), "Please configure Your Mail..");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0].title, "Cancel");
    EXPECT_EQ(alert->actions()[0].style, AlertController::Action::Style::Cancel);
    EXPECT_TRUE(launcher->launched.empty());
    // Unlike a cancelled mail, a mail that could not be started does not count as rated, so the
    // panel may come back.
    EXPECT_FALSE(defaults.boolForKey("isRate"));
}

TEST_F(RatingPanelTest, MoreAppsOpensTheDevelopersPage) {
    auto screen = openAndAnswer();
    auto* more = screen->outlet<Button>("moreAppsBtn");
    QTest::mouseClick(more, Qt::LeftButton);
    settle();
    EXPECT_TRUE(more->isSelected());
    ASSERT_EQ(launcher->launched.size(), 1u);
    // The launcher receives separate words, the program first and the address as its one argument.
    EXPECT_EQ(launcher->launched[0],
              (std::vector<std::string>{"xdg-open", "https://duet.invalid/apps"}));
}

TEST_F(RatingPanelTest, TheMoviePlayerKeepsItsPlaceWhileThePanelIsUp) {
    // As an editor opens it: sliding onto the window, the rating service answering while
    // the screen is still on its way in.
    ConsentInformation::sharedInstance().recordChoice(true); // the banner has its ad
    serveRating(1);
    const auto movie = home.path() / "Blend.mp4";
    ASSERT_TRUE(writeClip(movie, ClipSpec{}));
    const int before = server.hits("ratingapi.php");
    server.holdAnswers("ratingapi.php");
    auto screen = RateShareController::presentOver(
        *root, SaveModelDetails{Image::make(Bitmap(4, 4)), movie, SavingtypeMethod::MP4Video},
        makeScreen(SavingtypeMethod::MP4Video, nullptr, std::nullopt)->environment);
    queue_->runPending();
    settle(0.1);
    ASSERT_GT(screen->view()->y(), 0) << "still sliding in";
    ASSERT_TRUE(server.waitForRequests(before + 1, 5s));
    server.releaseAnswers("ratingapi.php");
    ASSERT_TRUE(queue_->waitForTask(5s));
    queue_->runPending();
    settle(0.8);
    ASSERT_EQ(screen->view()->y(), 0) << "in place";

    auto* player = screen->outlet<QWidget>("playerView");
    auto* back = screen->outlet<QWidget>("backButton");
    auto* ready = screen->outlet<QWidget>("toastLbl");
    const QRect playerAlone = player->geometry();
    const int backTop = back->y(), readyTop = ready->y();
    EXPECT_GT(playerAlone.height(), 500);
    settle(1.0);
    ASSERT_TRUE(panelUp(*screen));
    EXPECT_EQ(player->geometry(), playerAlone) << "the panel slides over the player's foot";
    EXPECT_EQ(back->y(), backTop);
    EXPECT_EQ(ready->y(), readyTop);

    screen->cancelRatingPopup();
    settle(2);
    EXPECT_EQ(player->geometry(), playerAlone);
}

} // namespace
} // namespace duet::test
