// The custom interstitial, end to end over a server of our own on 127.0.0.1: both lists,
// the choice of one interstitial, the picture download and what the completion receives.
#include "LocalServer.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/net/NetworkError.h"
#include "platform/net/NetworkSession.h"
#include "promo/CrossPromotionCoordinater.h"
#include "promo/DataError.h"
#include "promo/ImageDownloader.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace duet {
namespace {

using namespace std::chrono_literals;

// An upper limit for waits that normally end much sooner; reaching it means a failure, not a slow
// pass.
constexpr auto safetyNet = 20s;

struct Delivery {
    ImagePtr image;
    std::optional<std::string> link;
    std::optional<Error> error;
};

// Collects what loadCustomInterstitial hands back, from whatever thread it comes.
class Deliveries {
public:
    // The returned callback points back at this object, so the object must outlive every request
    // it is handed to. Tests ensure this by waiting for the session to go idle.
    CrossPromotionCoordinater::InterstitialCompletion completion() {
        return [this](ImagePtr image, std::optional<std::string> link, std::optional<Error> error) {
            std::lock_guard lock(mutex_);
            all_.push_back({std::move(image), std::move(link), std::move(error)});
            arrived_.notify_all();
        };
    }
    bool waitFor(size_t count) {
        std::unique_lock lock(mutex_);
        // Returns true as soon as at least this many deliveries are in, including ones that came
        // before the call, since the condition is checked before sleeping. False means the time
        // ran out.
        return arrived_.wait_for(lock, safetyNet, [&] { return all_.size() >= count; });
    }
    std::vector<Delivery> all() const {
        // Hands out a copy made under the lock, so the caller can read it while deliveries still
        // arrive.
        std::lock_guard lock(mutex_);
        return all_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Delivery> all_;
};

std::string pngOf(int width, int height) {
    Bitmap pixels(width, height);
    auto bytes = encodePNG(pixels);
    return std::string(bytes->begin(), bytes->end());
}

// A PNG that announces 20000 x 20000 pixels and holds none: the decoder must refuse it by
// its header alone.
std::string hugePngHeader() {
    // The CRC-32 that PNG requires, computed bit by bit. 0u - (c & 1u) is all ones when the low
    // bit is set and zero otherwise, so the polynomial is mixed in only for set bits. The
    // checksums must be right, or the picture could be refused for those and not for its size.
    auto crc = [](const std::string& bytes) {
        uint32_t c = 0xFFFFFFFFu;
        for (unsigned char b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return c ^ 0xFFFFFFFFu;
    };
    // Most significant byte first, as PNG stores its integers: 20000 is 0x4E20 and becomes 00 00
    // 4E 20.
    auto be32 = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    // The length counts the data alone, while the checksum covers type and data together.
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be32(uint32_t(data.size())) + type + data + be32(crc(type + data));
    };
    // Thirteen bytes: width, height, then 8 bits per channel, colour type 6 (RGBA) and zeros for
    // compression, filter and interlace. Decoded at 4 bytes a pixel this would need 20000 * 20000
    // * 4 = 1.6 GB.
    std::string header = be32(20000) + be32(20000) + std::string{8, 6, 0, 0, 0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IEND", "");
}

class CrossPromotionTest : public ::testing::Test {
protected:
    // The defaults describe the successful path; a test changes one part by serving the same
    // script again.
    void SetUp() override {
        server_.serve("iosapps.php", 200, apps("Duet", 1));
        serveAds({{"https://apps.invalid/duo", "picture.png"}});
        server_.serve("picture.png", 200, pngOf(6, 4));
    }

    // The session is shared between tests, so requests must finish while this test's server still
    // exists and before the next test starts.
    void TearDown() override { EXPECT_TRUE(NetworkSession::shared().waitUntilIdle(safetyNet)); }

    // The first entry is checked but belongs to another app, so a match has to go by name and not
    // merely by a set isCheck.
    static std::string apps(const std::string& name, int isCheck) {
        return R"([{"appName":"Else","accountName":"XY","isCheck":1},{"appName":")" + name +
               R"(","accountName":"ZZ","isCheck":)" + std::to_string(isCheck) + "}]";
    }

    // (appLink, picture path on the server)
    void serveAds(const std::vector<std::pair<std::string, std::string>>& ads) {
        // A picture containing a colon is taken as a complete address and passed through; a bare
        // name is turned into an address on the local server. This lets a test supply a malformed
        // address.
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [link, picture] : ads)
            list.push_back(
                {{"appLink", link},
                 {"interstialLink",
                  picture.find(':') == std::string::npos ? server_.address(picture) : picture},
                 {"isCheck", 1}});
        server_.serve("iosinterstial.php", 200, list.dump());
    }

    std::shared_ptr<CrossPromotionCoordinater> coordinator() {
        return CrossPromotionCoordinater::make(FetchProductViewModel::make(server_.base()), "Duet");
    }

    // Runs one request with the apps list answered (and its event handled) before the
    // promotions list is let through, and waits until nothing more can come.
    std::vector<Delivery> loadAppsFirst() {
        Deliveries deliveries;
        auto c = coordinator();
        // The hold must be in place before loading starts, or the promotions answer could overtake
        // the apps answer.
        server_.holdAnswers("iosinterstial.php");
        c->loadCustomInterstitial(deliveries.completion());
        // Completions are delivered one at a time, so once the apps answer shows (a stored
        // list or a delivery) its event is being handled and the promotions answer can only
        // be handled after it.
        auto appsHandled = [&] {
            // A good list shows up as stored products, a failed or unmatched one as a delivery, so
            // both outcomes end the wait.
            return !c->fetchviewModel()->products().empty() || !deliveries.all().empty();
        };
        auto deadline = std::chrono::steady_clock::now() + safetyNet;
        // The wait is bounded, and the held answer is released even when time runs out, so that
        // the session can still become idle.
        while (!appsHandled() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        server_.releaseAnswers("iosinterstial.php");
        EXPECT_TRUE(NetworkSession::shared().waitUntilIdle(safetyNet));
        return deliveries.all();
    }

    test::LocalServer server_;
};

TEST_F(CrossPromotionTest, AppsFirstThenPromotionsGivesOneDownload) {
    auto got = loadAppsFirst();
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(got[0].image);
    EXPECT_EQ(got[0].image->pixelWidth(), 6);
    EXPECT_EQ(got[0].image->pixelHeight(), 4);
    EXPECT_EQ(got[0].link, "https://apps.invalid/duo");
    EXPECT_FALSE(got[0].error);
    EXPECT_EQ(server_.hits("picture.png"), 1);
}

TEST_F(CrossPromotionTest, PromotionsFirstGivesNotRegisterThenThePicture) {
    Deliveries deliveries;
    auto c = coordinator();
    // The reverse order: promotions are handled while the product list is still empty, which
    // reports notRegistered. The apps answer is let go only after that delivery, and it then leads
    // to the picture.
    server_.holdAnswers("iosapps.php");
    c->loadCustomInterstitial(deliveries.completion());
    ASSERT_TRUE(deliveries.waitFor(1));
    server_.releaseAnswers("iosapps.php");
    ASSERT_TRUE(deliveries.waitFor(2));
    auto got = deliveries.all();
    EXPECT_FALSE(got[0].image);
    EXPECT_EQ(got[0].error, CrossPromotionCoordinater::notRegistered());
    ASSERT_TRUE(got[1].image);
    EXPECT_EQ(got[1].link, "https://apps.invalid/duo");
}

TEST_F(CrossPromotionTest, AnAppThatIsNotListedGetsNotRegister) {
    // Two ways of not matching: the right name with isCheck 0, and a checked entry under another
    // name. Both lists' arrivals report the error, hence two deliveries, and no picture is
    // fetched.
    for (auto [name, isCheck] : {std::pair{"Duet", 0}, std::pair{"Other", 1}}) {
        server_.serve("iosapps.php", 200, apps(name, isCheck));
        auto got = loadAppsFirst();
        ASSERT_EQ(got.size(), 2u) << name;
        for (const auto& d : got)
            EXPECT_EQ(d.error, CrossPromotionCoordinater::notRegistered()) << name;
    }
    EXPECT_EQ(server_.hits("picture.png"), 0);
}

TEST_F(CrossPromotionTest, AFailedListReportsItsDataError) {
    server_.serve("iosapps.php", 250, apps("Duet", 1));
    auto got = loadAppsFirst();
    // The count is left open because the promotions answer may cause a further delivery; the first
    // one must carry the list's error.
    ASSERT_FALSE(got.empty());
    ASSERT_TRUE(got[0].error);
    EXPECT_EQ(dataErrorFrom(*got[0].error), DataError::inalidResponse);
    EXPECT_EQ(server_.hits("picture.png"), 0);
}

TEST_F(CrossPromotionTest, PictureFailuresReachTheCompletion) {
    server_.serve("broken.png", 200, "not a picture");
    server_.serve("huge.png", 200, hugePngHeader());
    // One byte over the limit. This fails during the transfer, so the completion gets the network
    // error and not invalidImageData.
    server_.serve("heavy.png", 200, std::string(NetworkSession::pictureBodyLimit + 1, 'x'));
    struct Case {
        const char* picture;
        Error expected;
    } cases[] = {
        {"broken.png", ImageDownloader::invalidImageData()},
        {"huge.png", ImageDownloader::invalidImageData()},
        {"missing.png", ImageDownloader::invalidImageData()}, // a 404 page is not a picture
    };
    for (const auto& c : cases) {
        serveAds({{"https://apps.invalid/duo", c.picture}});
        auto got = loadAppsFirst();
        ASSERT_EQ(got.size(), 1u) << c.picture;
        EXPECT_FALSE(got[0].image) << c.picture;
        EXPECT_EQ(got[0].error, c.expected) << c.picture;
    }
    serveAds({{"https://apps.invalid/duo", "heavy.png"}});
    auto heavy = loadAppsFirst();
    ASSERT_EQ(heavy.size(), 1u);
    ASSERT_TRUE(heavy[0].error);
    EXPECT_TRUE(isNetworkError(*heavy[0].error, NetworkErrorCode::dataLengthExceedsMaximum));
}

TEST_F(CrossPromotionTest, OnlyWebStoreLinksAreHandedOn) {
    for (std::string link : {"javascript:alert(1)", "file:///etc/passwd", "not a link", ""}) {
        serveAds({{link, "picture.png"}});
        auto got = loadAppsFirst();
        ASSERT_EQ(got.size(), 1u) << link;
        // A link that does not qualify is dropped by itself; the picture is still delivered
        // without an error.
        EXPECT_TRUE(got[0].image) << link;
        EXPECT_EQ(got[0].link, std::nullopt) << link;
    }
}

TEST_F(CrossPromotionTest, AnInvalidPictureAddressEndsWithoutACall) {
    serveAds({{"https://apps.invalid/duo", "http://bad host/p.png"}});
    // The valid apps list is stored as products, so the helper does not wait for a delivery that
    // will not come.
    EXPECT_TRUE(loadAppsFirst().empty());
}

TEST_F(CrossPromotionTest, EveryInterstitialGetsChosen) {
    serveAds(
        {{"https://apps.invalid/a", "picture.png"}, {"https://apps.invalid/b", "picture.png"}});
    std::set<std::string> links;
    // The choice varies between calls, so loading repeats until both links have turned up. If both
    // are equally likely, 40 calls miss one with a chance of 2 * (1/2)^40.
    for (int call = 0; call < 40 && links.size() < 2; ++call) {
        auto got = loadAppsFirst();
        ASSERT_EQ(got.size(), 1u);
        ASSERT_TRUE(got[0].link);
        links.insert(*got[0].link);
    }
    EXPECT_EQ(links, (std::set<std::string>{"https://apps.invalid/a", "https://apps.invalid/b"}));
}

TEST_F(CrossPromotionTest, AReleasedCoordinatorDoesNothing) {
    Deliveries deliveries;
    auto c = coordinator();
    // A weak pointer taken before the coordinator goes away, so the last check can tell whether a
    // finished request still keeps the model alive.
    std::weak_ptr<FetchProductViewModel> model = c->fetchviewModel();
    server_.holdAnswers();
    c->loadCustomInterstitial(deliveries.completion());
    // Both list requests must have reached the server before the coordinator is released;
    // otherwise the test would not cover answers that arrive after its end.
    ASSERT_TRUE(server_.waitForRequests(2, safetyNet));
    c.reset();
    server_.releaseAnswers();
    ASSERT_TRUE(NetworkSession::shared().waitUntilIdle(safetyNet));
    EXPECT_TRUE(deliveries.all().empty());
    EXPECT_EQ(server_.hits("picture.png"), 0);
    EXPECT_TRUE(model.expired());
}

} // namespace
} // namespace duet
