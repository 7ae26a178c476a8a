/*
 * Checks a full-screen picture that opens a link when tapped and is dismissed with its cancel
 * button. The fixture presents the screen over a plain root controller in a shown window, with a
 * fake launcher that records command lines instead of running them. Each test taps the picture,
 * then reads the recorded launches and whether the root still presents the screen. Events have to
 * settle after each present, tap or close before the state is read.
 */
#include "FakeLauncher.h"
#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "promo/screens/InterstitialPresentController.h"

#include <QtTest/QTest>

namespace duet::test {
namespace {

class InterstitialTest : public UiTest {
protected:
    InterstitialTest() {
        // Makes xdg-open the one program the fake reports as installed; the expected command line
        // below starts with it.
        launcher->installed = {"xdg-open"};
        root = std::make_shared<ViewController>();
        window_->setRootViewController(root);
        window_->show();
    }
    // The picture, link and launcher are set before the screen is presented, so they are in place
    // when its view appears.
    std::shared_ptr<InterstitialPresentController> present(std::optional<std::string> link) {
        auto screen = std::make_shared<InterstitialPresentController>();
        screen->interstititalImage = picture;
        screen->appstoreLink = std::move(link);
        screen->launcher = launcher;
        root->present(screen, false);
        settle();
        return screen;
    }
    // With no position given, QTest clicks the centre of the widget.
    void tapPicture(InterstitialPresentController& screen) {
        QTest::mouseClick(screen.outlet<ImageView>("interstitialImageView"), Qt::LeftButton);
        settle();
    }

    ImagePtr picture = Image::make(Bitmap(30, 50));
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    std::shared_ptr<ViewController> root;
};

TEST_F(InterstitialTest, ATapOpensTheStorePageAndTheScreenStaysUntilClosed) {
    auto screen = present("https://duet.invalid/app/2");
    EXPECT_EQ(screen->outlet<ImageView>("interstitialImageView")->image(), picture);
    EXPECT_EQ(screen->view()->geometry(), window_->content()->rect());
    tapPicture(*screen);
    ASSERT_EQ(launcher->launched.size(), 1u);
    EXPECT_EQ(launcher->launched[0],
              (std::vector<std::string>{"xdg-open", "https://duet.invalid/app/2"}));
    // Opening the link must not dismiss the screen; that takes the cancel button.
    EXPECT_EQ(root->presentedViewController(), screen.get());
    QTest::mouseClick(screen->outlet<Button>("cancelButton"), Qt::LeftButton);
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(consoleHas("outlet"));
}

// Only web links leave the app: a link that would run a program or open a local file,
// a broken one or none at all does nothing, and the screen stays usable.
TEST_F(InterstitialTest, LinksThatAreNotWebAddressesDoNothing) {
    const std::optional<std::string> links[] = {"file:///etc/passwd",
                                                "javascript:alert(1)",
                                                "itms-apps://apps.apple.com/app/2",
                                                "not a link",
                                                "",
                                                std::nullopt};
    // The launcher is shared by all rounds, so a launch in one round would also fail the later
    // ones. Each round closes its screen, leaving the root free to present the next.
    for (const auto& link : links) {
        auto screen = present(link);
        tapPicture(*screen);
        EXPECT_TRUE(launcher->launched.empty()) << link.value_or("(none)");
        EXPECT_EQ(root->presentedViewController(), screen.get());
        screen->cancelClick();
        settle();
    }
}

} // namespace
} // namespace duet::test
