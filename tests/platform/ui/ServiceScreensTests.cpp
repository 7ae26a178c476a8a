#include "UiFixture.h"
#include "platform/adkit/AdRequest.h"
#include "platform/adkit/HouseAdCatalog.h"
#include "platform/services/Application.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ApplicationBridge.h"
#include "platform/ui/BannerView.h"
#include "platform/ui/FullScreenAdController.h"
#include "platform/ui/QtFullScreenAdPresenter.h"
#include "platform/ui/QtPromptPresenter.h"

#include <QApplication>
#include <QDialog>

namespace duet::test {
namespace {

class ServiceScreensTest : public UiTest {
protected:
    ServiceScreensTest() {
        root = std::make_shared<ViewController>();
        window_->setRootViewController(root);
        window_->show();
    }
    // Answers are reported as positions in this list: 0 is the cancel choice and 1 is Allow. The
    // second string is the one the alert shows as its title.
    SystemPrompt question() {
        return {"Tracking",
                "Allow Duet to track?",
                "",
                {{"Ask App Not to Track", PromptAction::Style::Cancel}, {"Allow"}}};
    }
    std::shared_ptr<ViewController> root;
};

TEST_F(ServiceScreensTest, APromptIsAnAlertOverTheAskingScreenAndAnswersOnce) {
    std::vector<std::size_t> answers;
    QtPromptPresenter().present(root.get(), question(),
                                [&](std::size_t i) { answers.push_back(i); });
    settle();
    auto* alert = dynamic_cast<AlertController*>(root->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Allow Duet to track?");
    alert->returnPressed(); // the action in bold: "Ask App Not to Track"
    alert->returnPressed();
    settle();
    EXPECT_EQ(answers, (std::vector<std::size_t>{0}));
}

TEST_F(ServiceScreensTest,
       APromptGoesOverTheTopScreenWhenTheAskerIsBusyAndIsCancelledWithoutAWindow) {
    auto sheet = std::make_shared<ViewController>();
    // The root can present one screen at a time, so with the sheet up the prompt has to go over
    // the sheet.
    root->present(sheet, false);
    settle();
    std::vector<std::size_t> answers;
    QtPromptPresenter().present(root.get(), question(),
                                [&](std::size_t i) { answers.push_back(i); });
    settle();
    ASSERT_NE(dynamic_cast<AlertController*>(sheet->presentedViewController()), nullptr);
    // Escape picks the cancel choice, which is position 0.
    sheet->presentedViewController()->escapePressed();
    settle();
    EXPECT_EQ(answers, (std::vector<std::size_t>{0}));

    // With no window left and no asking screen given, the prompt takes the cancel answer itself,
    // so its caller is not left waiting. The console says why.
    window_.reset();
    QtPromptPresenter().present(nullptr, question(), [&](std::size_t i) { answers.push_back(i); });
    settle();
    EXPECT_EQ(answers, (std::vector<std::size_t>{0, 0}));
    EXPECT_TRUE(consoleHas("No screen can show \"Allow Duet to track?\" now"));
}

TEST_F(ServiceScreensTest, QuestionsAskedTogetherAreShownOneAtATimeInOrder) {
    std::vector<std::string> answers;
    QtPromptPresenter presenter;
    // Both questions have the same text, so each callback keeps its asker's name by value to tell
    // the answers apart.
    for (const char* asker : {"notifications", "tracking"})
        presenter.present(root.get(), question(),
                          [&answers, asker](std::size_t) { answers.push_back(asker); });
    settle(1);
    auto* first = dynamic_cast<AlertController*>(root->presentedViewController());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->presentedViewController(), nullptr) << "the second waits its turn";
    first->escapePressed();
    // A full second covers the first alert's way out and the arrival of the next one.
    settle(1);
    auto* second = dynamic_cast<AlertController*>(root->presentedViewController());
    ASSERT_NE(second, nullptr) << "shown once the first is answered";
    EXPECT_NE(second, first);
    second->escapePressed();
    settle(1);
    EXPECT_EQ(answers, (std::vector<std::string>{"notifications", "tracking"}));
}

TEST_F(ServiceScreensTest, AQuestionWaitsWhileADialogOfItsOwnIsOpenHoweverLongItTakes) {
    QDialog dialog(window_.get());
    dialog.setWindowModality(Qt::WindowModal);
    dialog.show();
    // If the dialog were not modal at this point, the wait below would prove nothing.
    ASSERT_NE(QApplication::activeModalWidget(), nullptr);
    std::vector<std::size_t> answers;
    QtPromptPresenter().present(root.get(), question(),
                                [&](std::size_t i) { answers.push_back(i); });
    // Twice the time that the presenter's waits add up to, so a limit on waiting would have run
    // out if it applied to an open dialog.
    settle(QtPromptPresenter::waitSeconds * QtPromptPresenter::maximumWaits * 2);
    EXPECT_EQ(root->presentedViewController(), nullptr) << "not stacked beside the dialog";
    EXPECT_TRUE(answers.empty()) << "not answered for the person";
    dialog.close();
    settle(1);
    EXPECT_NE(dynamic_cast<AlertController*>(root->presentedViewController()), nullptr);
}

TEST_F(ServiceScreensTest,
       APromptThatFindsEveryScreenInATransitionWaitsForItInsteadOfBeingAnswered) {
    auto first =
        std::make_shared<AlertController>("Notifications?", "", AlertController::Style::Alert);
    first->addAction({"OK", AlertController::Action::Style::Cancel, {}});
    // There is no settle() after this, so the root is busy and the alert is not yet ready to
    // present when the question arrives.
    root->present(first, true); // still fading in when the second question comes
    std::vector<std::size_t> answers;
    QtPromptPresenter().present(root.get(), question(),
                                [&](std::size_t i) { answers.push_back(i); });
    settle(1);
    auto* second = dynamic_cast<AlertController*>(first->presentedViewController());
    ASSERT_NE(second, nullptr) << "shown over the first once its transition ended";
    EXPECT_EQ(second->title(), "Allow Duet to track?");
    EXPECT_TRUE(answers.empty());
    // Giving up would have written this message, so its absence shows that the prompt waited.
    EXPECT_FALSE(consoleHas("taking its cancel answer"));
}

TEST_F(ServiceScreensTest, AFullScreenAdCoversTheWindowUntilClosedAndABusyScreenCannotShowOne) {
    auto creative = HouseAdCatalog::shared().load(HouseAdFormat::Interstitial, 0);
    // Stops the test before value() is used on a failed load.
    ASSERT_TRUE(creative) << creative.error().description;
    std::vector<std::string> results;
    // An empty optional means that the ad was shown and then closed; an error means that it could
    // not be shown.
    auto record = [&](std::optional<Error> e) { results.push_back(e ? e->description : "closed"); };
    QtFullScreenAdPresenter presenter;
    presenter.present(root.get(), creative.value(), record);
    settle();
    auto* ad = dynamic_cast<FullScreenAdController*>(root->presentedViewController());
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->view()->geometry(), window_->content()->rect());
    // The first ad still occupies the root. This request is refused at once, so its error comes
    // before the first ad's "closed" in the results.
    presenter.present(root.get(), creative.value(), record);
    settle();
    ad->escapePressed();
    settle();
    EXPECT_EQ(results,
              (std::vector<std::string>{"The screen cannot present the ad now", "closed"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ServiceScreensTest, AFullScreenAdClosedWhileStillComingInStaysUntilClosedAgain) {
    auto creative = HouseAdCatalog::shared().load(HouseAdFormat::Interstitial, 0);
    ASSERT_TRUE(creative) << creative.error().description;
    std::vector<std::string> results;
    QtFullScreenAdPresenter presenter;
    presenter.present(root.get(), creative.value(),
                      [&](std::optional<Error> e) { results.push_back(e ? "failed" : "closed"); });
    // The controller counts as presented as soon as present() returns, although its transition has
    // not run yet.
    auto* ad = dynamic_cast<FullScreenAdController*>(root->presentedViewController());
    ASSERT_NE(ad, nullptr);
    // Pressed during the transition, Escape has no effect: the ad stays and no result is reported.
    // The same key works after settle().
    ad->escapePressed();
    settle();
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(root->presentedViewController(), ad);
    ad->escapePressed();
    settle();
    EXPECT_EQ(results, (std::vector<std::string>{"closed"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ServiceScreensTest, ABannerShowsItsCreativeAndAnEmptyUnitLeavesItEmpty) {
    // A local child of the window's content: it is destroyed at the end of the test and leaves its
    // parent, so the window does not delete it again.
    BannerView banner(window_->content());
    std::vector<std::string> events;
    QObject::connect(&banner, &BannerView::adLoaded, [&] { events.push_back("loaded"); });
    QObject::connect(&banner, &BannerView::adFailed, [&](QString) { events.push_back("failed"); });
    banner.setRootViewController(root.get());
    // No unit has been set yet, so this load fails and leaves the banner empty.
    banner.load(AdRequest());
    settle();
    EXPECT_FALSE(banner.hasAd());
    banner.setAdUnitID("duet-banner-house");
    // The unit and the size for a width of 390 are set before the second load, which then succeeds
    // on the same banner.
    banner.setAdSize(AdSize::currentOrientationAnchoredAdaptiveBanner(390));
    banner.load(AdRequest());
    settle();
    EXPECT_TRUE(banner.hasAd());
    EXPECT_EQ(events, (std::vector<std::string>{"failed", "loaded"}));
    EXPECT_TRUE(banner.accessibleName().startsWith("Ad: "));
}

TEST_F(ServiceScreensTest, ABannerSizedForAWideWindowStaysWholeWhenTheWindowNarrows) {
    BannerView banner(window_->content());
    banner.setRootViewController(root.get());
    banner.setAdUnitID("duet-banner-house");
    const AdSize wide = AdSize::currentOrientationAnchoredAdaptiveBanner(1366);
    banner.setAdSize(wide);
    banner.resize(int(wide.width), int(wide.height));
    banner.load(AdRequest());
    settle();
    ASSERT_TRUE(banner.hasAd());
    EXPECT_EQ(banner.bandRect(), QRectF(banner.rect()));
    banner.resize(336, int(wide.height));
    EXPECT_EQ(banner.bandRect(), QRectF(0, 0, 336, wide.height)) << "not cut at both sides";
    banner.resize(1600, int(wide.height));
    EXPECT_EQ(banner.bandRect().width(), wide.width) << "the ad's own width, centred";
    EXPECT_EQ(banner.bandRect().left(), (1600 - wide.width) / 2);
}

TEST_F(ServiceScreensTest, TheBridgeShowsTheBadgeInTheTitleAndTurnsQtStatesIntoTheLifeCycle) {
    Application application;
    // Declared after the application it refers to, so it is destroyed first.
    ApplicationBridge bridge(application, *window_);
    application.setApplicationIconBadgeNumber(5);
    EXPECT_EQ(window_->windowTitle(), "(5)");
    // Zero removes the number and leaves the display name alone.
    application.setApplicationIconBadgeNumber(0);
    EXPECT_EQ(window_->windowTitle(), QApplication::applicationDisplayName());
    const struct {
        Qt::ApplicationState qt;
        ApplicationState expected;
    } steps[] = {{Qt::ApplicationActive, ApplicationState::Active},
                 {Qt::ApplicationInactive, ApplicationState::Inactive},
                 {Qt::ApplicationHidden, ApplicationState::Background},
                 {Qt::ApplicationActive, ApplicationState::Active}};
    for (const auto& step : steps) {
        // Called directly, so the result does not depend on the desktop giving or taking focus.
        bridge.applyState(step.qt);
        EXPECT_EQ(application.state(), step.expected) << int(step.qt);
    }
}

} // namespace
} // namespace duet::test
