#include "ManualMainQueue.h"
#include "TempDir.h"
#include "platform/adkit/AdKitError.h"
#include "platform/adkit/AdSize.h"
#include "platform/adkit/BannerAd.h"
#include "platform/adkit/BannerAdDelegate.h"
#include "platform/adkit/FullScreenAdPresenter.h"
#include "platform/adkit/FullScreenContentDelegate.h"
#include "platform/adkit/HeadlessFullScreenAdPresenter.h"
#include "platform/adkit/HouseAdCatalog.h"
#include "platform/adkit/InterstitialAd.h"
#include "platform/adkit/MobileAds.h"
#include "platform/base/Bundle.h"
#include "platform/base/ConsoleCapture.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

namespace duet {
namespace {

TEST(AdSizeTest, AnchoredAdaptiveHeightIsFifteenPercentOfTheWidthBetween50And90) {
    struct Case {
        double width, height;
    };
    for (Case c : {Case{320, 50}, Case{360, 54}, Case{390, 59}, Case{414, 62}, Case{600, 90},
                   Case{1180, 90}, Case{100, 50}})
        EXPECT_EQ(AdSize::currentOrientationAnchoredAdaptiveBanner(c.width),
                  (AdSize{c.width, c.height}))
            << c.width;
    for (double bad : {0.0, -10.0, double(NAN), double(INFINITY)})
        EXPECT_FALSE(AdSize::currentOrientationAnchoredAdaptiveBanner(bad).isValid()) << bad;
    EXPECT_EQ(AdSize::banner(), (AdSize{320, 50}));
}

// What the build drew: every creative decodes at its size, opaque, at three pixels a point.
TEST(HouseAdCatalogTest, EveryShippedCreativeLoads) {
    HouseAdCatalog catalog(Bundle::main().resourceDirectory());
    ASSERT_EQ(HouseAdCatalog::apps().size(), 3u);
    for (std::size_t i = 0; i < HouseAdCatalog::apps().size(); ++i) {
        auto banner = catalog.load(HouseAdFormat::Banner, i);
        auto full = catalog.load(HouseAdFormat::Interstitial, i);
        ASSERT_TRUE(banner.ok() && full.ok()) << i;
        EXPECT_EQ(banner->resourceName, "HouseAdBanner" + std::to_string(i + 1));
        EXPECT_EQ(full->resourceName, "HouseAdInterstitial" + std::to_string(i + 1));
        EXPECT_EQ(banner->image->size(), (Size{320, 50}));
        EXPECT_EQ(full->image->size(), (Size{360, 640}));
        EXPECT_TRUE(banner->image->bitmap()->isOpaque());
        EXPECT_EQ(full->app.name, HouseAdCatalog::apps()[i].name);
        EXPECT_EQ(full->app.link.rfind("https://", 0), 0u);
    }
}

TEST(HouseAdCatalogTest, TakesTheAppsInTurn) {
    HouseAdCatalog catalog(Bundle::main().resourceDirectory());
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i)
        names.push_back(catalog.next(HouseAdFormat::Interstitial)->resourceName);
    names.push_back(catalog.next(HouseAdFormat::Banner)->resourceName);
    EXPECT_EQ(names, (std::vector<std::string>{"HouseAdInterstitial1", "HouseAdInterstitial2",
                                               "HouseAdInterstitial3", "HouseAdInterstitial1",
                                               "HouseAdBanner1"}));
}

TEST(MobileAdsTest, CountsStarts) {
    int before = MobileAds::shared().startCount();
    MobileAds::shared().start();
    EXPECT_TRUE(MobileAds::shared().isStarted());
    EXPECT_EQ(MobileAds::shared().startCount(), before + 1);
}

// A resource folder of the test's own: the real creatives, or broken ones.
struct AdFixture : testing::Test {
    test::ManualMainQueue queue;
    test::TempDir dir;
    HouseAdCatalog shipped{Bundle::main().resourceDirectory()};
    HouseAdCatalog empty{dir.path()};

    void breakCreative(const std::string& name) {
        std::ofstream(dir / (name + ".png")) << "\x89PNG\r\n\x1a\n but not really";
    }
};

class Recorder : public FullScreenContentDelegate, public BannerAdDelegate {
public:
    void adWillPresentFullScreenContent(InterstitialAd&) override { events.push_back("will"); }
    void adDidDismissFullScreenContent(InterstitialAd&) override { events.push_back("dismissed"); }
    void didFailToPresentFullScreenContentWithError(InterstitialAd&, const Error& e) override {
        events.push_back("failed " + std::to_string(e.code));
    }
    void didReceiveAd(BannerAd&) override { events.push_back("received"); }
    void didFailToReceiveAd(BannerAd&, const Error& e) override {
        events.push_back("no ad " + std::to_string(e.code));
    }
    std::vector<std::string> events;
};

using InterstitialTest = AdFixture;

std::pair<std::shared_ptr<InterstitialAd>, std::optional<Error>>
loadInterstitial(test::ManualMainQueue& queue, const std::string& unit, HouseAdCatalog& catalog) {
    std::pair<std::shared_ptr<InterstitialAd>, std::optional<Error>> result;
    bool called = false;
    InterstitialAd::load(unit, {}, catalog, [&](auto ad, auto error) {
        called = true;
        result = {ad, error};
    });
    EXPECT_FALSE(called) << "loads complete on the main queue";
    queue->runPending();
    EXPECT_TRUE(called);
    return result;
}

TEST_F(InterstitialTest, LoadsShowsOnceAndTellsTheDelegate) {
    auto [ad, error] = loadInterstitial(queue, "duet-interstitial-house", shipped);
    ASSERT_TRUE(ad) << error->toString();
    EXPECT_EQ(ad->adUnitID(), "duet-interstitial-house");
    auto recorder = std::make_shared<Recorder>();
    ad->setFullScreenContentDelegate(recorder);
    ConsoleCapture console;
    ad->present(nullptr);
    ad->present(nullptr);
    queue->runPending();
    // Both outcomes arrive on the main queue, in the order the presents were made.
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"will", "dismissed",
                                        "failed " + std::to_string(kAdKitAdAlreadyShown)}));
    EXPECT_EQ(console.lines(),
              std::vector<std::string>{"Full-screen ad HouseAdInterstitial1 for Mosaic Lane: "
                                       "shown and closed"});
}

TEST_F(InterstitialTest, AnEmptyUnitMeansNoAd) {
    auto [ad, error] = loadInterstitial(queue, "", shipped);
    EXPECT_FALSE(ad);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, kAdKitNoUnit);
}

TEST_F(InterstitialTest, AMissingOrBrokenCreativeIsALineAndAFailedLoad) {
    breakCreative("HouseAdInterstitial2");
    ConsoleCapture console;
    auto missing = loadInterstitial(queue, "unit", empty);
    auto broken = loadInterstitial(queue, "unit", empty);
    for (const auto& [ad, error] : {missing, broken}) {
        EXPECT_FALSE(ad);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, kAdKitCreativeUnavailable);
    }
    ASSERT_EQ(console.lines().size(), 2u);
    EXPECT_NE(console.lines()[0].find("HouseAdInterstitial1.png is missing or broken"),
              std::string::npos);
    EXPECT_NE(console.lines()[1].find("HouseAdInterstitial2.png is missing or broken"),
              std::string::npos);
}

class FailingPresenter : public FullScreenAdPresenter {
public:
    void present(ViewController*, const HouseAdCreative&,
                 std::function<void(std::optional<Error>)> finished) override {
        finished(adKitError(kAdKitPresentationFailed, "another screen is being presented"));
    }
};

TEST_F(InterstitialTest, APresenterThatCannotShowItReportsTheFailure) {
    auto previous = setFullScreenAdPresenter(std::make_shared<FailingPresenter>());
    auto [ad, error] = loadInterstitial(queue, "unit", shipped);
    auto recorder = std::make_shared<Recorder>();
    ad->setFullScreenContentDelegate(recorder);
    ad->present(nullptr);
    queue->runPending();
    setFullScreenAdPresenter(previous);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{
                                    "will", "failed " + std::to_string(kAdKitPresentationFailed)}));
}

TEST_F(InterstitialTest, ADelegateThatIsGoneHearsNothing) {
    auto [ad, error] = loadInterstitial(queue, "unit", shipped);
    ad->setFullScreenContentDelegate(std::make_shared<Recorder>()); // released at once
    ConsoleCapture console;
    ad->present(nullptr);
    ad.reset(); // the presenter keeps the ad until it has closed
    EXPECT_EQ(queue->runPending(), 1u);
}

struct BannerTest : AdFixture {
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    std::unique_ptr<BannerAd> banner(HouseAdCatalog& catalog, std::string unit = "banner-unit") {
        auto b = std::make_unique<BannerAd>(catalog);
        b->adUnitID = std::move(unit);
        b->setDelegate(recorder);
        return b;
    }
};

TEST_F(BannerTest, LoadsACreativeAtTheAdaptiveSize) {
    auto ad = banner(shipped);
    int host = 0;
    ad->rootViewController = reinterpret_cast<ViewController*>(&host);
    ad->adSize = AdSize::currentOrientationAnchoredAdaptiveBanner(390);
    ad->load({});
    EXPECT_FALSE(ad->creative());
    queue->runPending();
    EXPECT_EQ(recorder->events, std::vector<std::string>{"received"});
    ASSERT_TRUE(ad->creative());
    EXPECT_EQ(ad->creative()->resourceName, "HouseAdBanner1");
    EXPECT_EQ(ad->adSize, (AdSize{390, 59}));
}

TEST_F(BannerTest, FailuresLeaveTheBannerEmpty) {
    auto ad = banner(shipped);
    ad->load({});
    queue->runPending();
    ASSERT_TRUE(ad->creative());

    ad->adSize = AdSize::currentOrientationAnchoredAdaptiveBanner(0);
    ad->load({});
    queue->runPending();
    EXPECT_FALSE(ad->creative());

    auto noUnit = banner(shipped, "");
    noUnit->load({});
    ConsoleCapture console;
    auto noCreative = banner(empty);
    noCreative->load({});
    queue->runPending();
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"received", "no ad " + std::to_string(kAdKitInvalidSize),
                                        "no ad " + std::to_string(kAdKitNoUnit),
                                        "no ad " + std::to_string(kAdKitCreativeUnavailable)}));
    EXPECT_EQ(console.lines().size(), 1u);
}

TEST_F(BannerTest, ABannerGoneBeforeItsLoadEndsIsLeftAlone) {
    banner(shipped)->load({});
    queue->runPending();
    EXPECT_TRUE(recorder->events.empty());
}

} // namespace
} // namespace duet
