// The custom interstitial the share screen asks the promotion service for, three seconds
// after loading.
#include "RateShareFixture.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/ui/Button.h"
#include "promo/screens/InterstitialPresentController.h"

#include <QtTest/QTest>

namespace duet::test {
namespace {

using namespace std::chrono_literals;

// Each test scripts the app list and the offer on a local server, opens the share screen and looks
// for the interstitial at the top of what root presents.
class PromotionTest : public RateShareTest {
protected:
    // The flags break the offer at different points: without `listed` the app list names another
    // app, without `offered` the offer list is an empty array. The picture's address leads back to
    // this server, so its hit count shows whether it was fetched.
    void offerInterstitial(bool listed, bool offered) {
        server.serve("iosapps.php", 200,
                     std::string(R"([{"appName":")") + (listed ? "Duet" : "Other") +
                         R"(","accountName":"DU","isCheck":1}])");
        server.serve("iosinterstial.php", 200,
                     offered ? R"([{"appLink":"https://duet.invalid/app/2","interstialLink":")" +
                                   server.address("promo.png") + R"(","isCheck":1}])"
                             : "[]");
        server.serveBytes("promo.png", *encodePNG(Bitmap(12, 20)));
    }
    std::shared_ptr<RateShareController> openJPG() {
        auto screen = makeScreen(SavingtypeMethod::JPG, Image::make(Bitmap(4, 4)), std::nullopt);
        open(screen);
        return screen;
    }
    InterstitialPresentController* interstitial() const {
        return dynamic_cast<InterstitialPresentController*>(root->topPresentedViewController());
    }
    // Lets the lists (and the picture) arrive and their answers run on the main queue.
    void letTheServiceAnswer() {
        ASSERT_TRUE(server.waitForRequests(server.hits("ratingapi.php") + 2, 5s));
        // The picture's address comes from the offer, so its answer reaches the queue in a later
        // turn than the lists do. A turn that brings nothing gives up after 300 ms.
        for (int turn = 0; turn < 4; ++turn)
            if (queue_->waitForTask(300ms)) queue_->runPending();
    }
};

TEST_F(PromotionTest, AnOfferedInterstitialComesThreeSecondsAfterLoadingOverTheShareSheet) {
    offerInterstitial(true, true);
    auto screen = openJPG();
    // 2.8 s stops just short of the three second mark and the 0.2 s below reaches it, so a request
    // made early fails the checks in between.
    settle(2.8);
    EXPECT_EQ(server.hits("iosapps.php") + server.hits("iosinterstial.php"), 0);
    EXPECT_EQ(interstitial(), nullptr);
    settle(0.2);
    ASSERT_TRUE(runUntil([&] { return interstitial() != nullptr; }));
    settle();
    auto* shown = interstitial();
    ASSERT_NE(shown->interstititalImage, nullptr);
    // 12 by 20 is the bitmap offerInterstitial serves, which ties the image shown to the one
    // downloaded.
    EXPECT_EQ(shown->interstititalImage->size(), Size(12, 20));
    EXPECT_EQ(shown->appstoreLink, "https://duet.invalid/app/2");
    EXPECT_EQ(shown->modalPresentationStyle, ModalPresentationStyle::OverCurrentContext);
    EXPECT_NE(screen->promotionCoordinator, nullptr);
    EXPECT_NE(dynamic_cast<ShareSheet*>(shown->presentingViewController()), nullptr)
        << "the share sheet the screen opened is still there beneath it";
}

TEST_F(PromotionTest, NoInterstitialWhenTheServiceOffersNoneOrDoesNotListTheApp) {
    const struct {
        const char* why;
        bool listed, offered;
    } cases[] = {{"no interstitial", true, false}, {"app not listed", false, true}};
    for (const auto& c : cases) {
        offerInterstitial(c.listed, c.offered);
        auto screen = openJPG();
        settle(3.1);
        letTheServiceAnswer();
        settle();
        EXPECT_EQ(interstitial(), nullptr) << c.why;
        // Hit counts are not reset between cases, so zero here covers the earlier case as well.
        EXPECT_EQ(server.hits("promo.png"), 0) << c.why;
        // Each pass takes off the topmost screen until root presents nothing, so the next case
        // does not start on top of this one's share sheet.
        while (root->presentedViewController()) {
            root->topPresentedViewController()->dismiss(false);
            settle();
        }
    }
}

// A service that does not answer blocks nothing, and an answer that comes after the
// screen has gone is dropped.
TEST_F(PromotionTest, ASlowServiceBlocksNothingAndALateAnswerFindsNoScreen) {
    offerInterstitial(true, true);
    server.holdAnswers();
    auto screen = openJPG();
    settle(3.1);
    // Held requests count as arrived, so this returns while all three are still unanswered.
    ASSERT_TRUE(server.waitForRequests(3, 5s)); // the rating list and both promotion lists
    screen->presentedViewController()->dismiss(false);
    settle();
    QTest::mouseClick(screen->outlet<Button>("backButton"), Qt::LeftButton);
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    std::weak_ptr<RateShareController> gone = screen;
    // The test gives up its own reference before the answers go out, so anything else still
    // holding the screen shows up in `gone`.
    screen.reset();
    server.releaseAnswers();
    // The late answers have to run here, or the checks below would pass without having met them.
    for (int turn = 0; turn < 4; ++turn)
        if (queue_->waitForTask(300ms)) queue_->runPending();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

} // namespace
} // namespace duet::test
