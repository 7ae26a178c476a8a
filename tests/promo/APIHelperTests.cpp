// Fetching and decoding the promotion lists against a server of our own on 127.0.0.1.
#include "LocalServer.h"
#include "TempDir.h"
#include "platform/base/Files.h"
#include "platform/base/Info.h"
#include "platform/base/UserDefaults.h"
#include "platform/net/NetworkSession.h"
#include "promo/APIHelper.h"
#include "promo/CustomInterstrial.h"
#include "promo/EndPointItems.h"
#include "promo/PromotionSettings.h"
#include "promo/RatingEndPoint.h"
#include "promo/iOSAppList.h"
#include "promo/iOSRateAppList.h"

#include <future>
#include <gtest/gtest.h>

namespace duet {
namespace {

using namespace std::chrono_literals;

// Both entries are valid; the second carries an unknown key, which decoding must ignore.
const std::string twoApps = R"([{"appName":"Duet","accountName":"DU","isCheck":1},
                                {"appName":"Other","accountName":"XY","isCheck":0,"extra":true}])";

// Turns the callback request into a blocking call. The promise is shared with the callback, so an
// answer arriving after the timeout still has somewhere to go. A timeout comes back as a failed
// result instead of hanging the run.
template <typename Record> Result<std::vector<Record>> requestList(const EndPointType& endPoint) {
    auto answer = std::make_shared<std::promise<Result<std::vector<Record>>>>();
    auto future = answer->get_future();
    APIHelper::shared().request<Record>(
        endPoint, [answer](Result<std::vector<Record>> r) { answer->set_value(std::move(r)); });
    if (future.wait_for(20s) != std::future_status::ready) return Error{"test", 0, "no completion"};
    return future.get();
}

TEST(APIHelperTest, StatusAndBodyDecideBetweenTheListAndADataError) {
    // Each row gives the status and body to serve and the error expected. Success ends at status
    // 229, so 250 fails despite a valid body. One bad entry fails the whole list. The last body is
    // a valid empty array padded with spaces to listBodyLimit + 2 bytes, so its size alone makes
    // it fail, and it counts as a transport error, not as bad data.
    struct Case {
        const char* what;
        int status;
        std::string body;
        std::optional<DataError> error; // nothing: success
    } cases[] = {
        {"a valid list", 200, twoApps, std::nullopt},
        {"the last success status", 229, twoApps, std::nullopt},
        {"an empty array", 200, "[]", std::nullopt},
        {"status 250 with a valid body", 250, twoApps, DataError::inalidResponse},
        {"status 300", 300, twoApps, DataError::inalidResponse},
        {"status 500", 500, twoApps, DataError::inalidResponse},
        {"a missing key", 200, R"([{"appName":"Duet","isCheck":1}])", DataError::invalidData},
        {"isCheck as text", 200, R"([{"appName":"Duet","accountName":"DU","isCheck":"1"}])",
         DataError::invalidData},
        {"isCheck with a fraction", 200, R"([{"appName":"Duet","accountName":"DU","isCheck":1.5}])",
         DataError::invalidData},
        {"a null name", 200, R"([{"appName":null,"accountName":"DU","isCheck":1}])",
         DataError::invalidData},
        {"one bad entry among good ones", 200,
         R"([{"appName":"Duet","accountName":"DU","isCheck":1},{"appName":"X"}])",
         DataError::invalidData},
        {"an object, not an array", 200, R"({"appName":"Duet","accountName":"DU","isCheck":1})",
         DataError::invalidData},
        {"an empty body", 200, "", DataError::invalidData},
        {"not JSON", 200, "<html>", DataError::invalidData},
        {"a body past 1 MiB", 200, "[" + std::string(NetworkSession::listBodyLimit, ' ') + "]",
         DataError::invalidURL},
    };
    for (const auto& c : cases) {
        // A fresh server for each row keeps one row's answer from being served to the next.
        test::LocalServer server;
        server.serve("iosapps.php", c.status, c.body);
        auto r = requestList<iOSAppList>(EndPointItems::apps(server.base()));
        if (!c.error) {
            ASSERT_TRUE(r.ok()) << c.what << ": " << r.error().toString();
            continue;
        }
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(dataErrorFrom(r.error()), c.error) << c.what << ": " << r.error().toString();
    }
}

TEST(APIHelperTest, DecodesEachRecordFromItsScript) {
    test::LocalServer server;
    server.serve("iosapps.php", 200, twoApps);
    // The three scripts answer with different data, so a request sent to the wrong script would
    // show up in the decoded values.
    server.serve(
        "iosinterstial.php", 200,
        R"([{"appLink":"https://apps.invalid/a","interstialLink":"http://h/p.png","isCheck":0}])");
    server.serve("ratingapi.php", 200, R"([{"appName":"Duet","accountName":"DU","isCheck":1}])");

    auto apps = requestList<iOSAppList>(EndPointItems::apps(server.base()));
    ASSERT_TRUE(apps.ok());
    EXPECT_EQ(apps.value(), (std::vector<iOSAppList>{{"Duet", "DU", 1}, {"Other", "XY", 0}}));
    auto ads = requestList<CustomInterstrial>(EndPointItems::promotions(server.base()));
    ASSERT_TRUE(ads.ok());
    EXPECT_EQ(ads.value(),
              (std::vector<CustomInterstrial>{{"https://apps.invalid/a", "http://h/p.png", 0}}));
    auto rating = requestList<iOSRateAppList>(RatingEndPoint(server.base()));
    ASSERT_TRUE(rating.ok());
    EXPECT_EQ(rating.value(), (std::vector<iOSRateAppList>{{"Duet", "DU", 1}}));
}

TEST(APIHelperTest, TransportFailureIsInvalidURL) {
    std::string base;
    {
        // The server lives just long enough to give a well-formed address; once the block ends
        // nothing answers there, and the request fails in transport.
        test::LocalServer gone;
        base = gone.base();
    }
    auto r = requestList<iOSAppList>(EndPointItems::apps(base));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(dataErrorFrom(r.error()), DataError::invalidURL);
}

TEST(APIHelperTest, AnInvalidAddressSendsNothingAndNeverCompletes) {
    bool called = false;
    for (std::string base : {"", "http://bad host/", "relative/"}) {
        EXPECT_EQ(EndPointItems::apps(base).url(), std::nullopt) << base;
        // The callback captures a local by reference, which is sound because the test waits for
        // the session to be idle before it returns. That wait also gives a wrongly sent request
        // time to show itself, so the flag is read only afterwards.
        APIHelper::shared().request<iOSAppList>(
            EndPointItems::apps(base), [&](Result<std::vector<iOSAppList>>) { called = true; });
    }
    ASSERT_TRUE(NetworkSession::shared().waitUntilIdle(20s));
    EXPECT_FALSE(called);
}

TEST(APIHelperTest, EndPointsAppendTheirScriptToTheBase) {
    std::string base = "https://promo.duet.invalid/api/";
    // The script name is joined to the base as it stands, so the base has to bring its own
    // trailing slash.
    EXPECT_EQ(EndPointItems::apps(base).url(), base + "iosapps.php");
    EXPECT_EQ(EndPointItems::promotions(base).url(), base + "iosinterstial.php");
    EXPECT_EQ(RatingEndPoint(base).url(), base + "ratingapi.php");
}

TEST(RecordTest, RatingEntryEncodesWithTheSameKeysItDecodes) {
    iOSRateAppList entry{"Duet", "DU", 1};
    auto json = entry.encode();
    EXPECT_EQ(json, nlohmann::json::parse(R"({"appName":"Duet","accountName":"DU","isCheck":1})"));
    // Encoding and then decoding must give an equal record, which guards against the two
    // directions drifting apart in their key names.
    EXPECT_EQ(iOSRateAppList::decode(json), entry);
}

TEST(PromotionSettingsTest, ReadsInfoWithUserDefaultsOverriding) {
    test::TempDir dir;
    ASSERT_TRUE(
        writeFileAtomically(dir / "Info.json",
                            R"({"CFBundleDisplayName":"Duet","PromotionBaseURL":"https://a/",
                                        "PromotionAccountCode":"DU"})"));
    UserDefaults defaults(dir / "defaults.json");
    // The same key is set in both places with different values, so the result shows which one
    // wins.
    ASSERT_TRUE(defaults.set("PromotionBaseURL", std::string("http://127.0.0.1:1/")));
    auto settings = PromotionSettings::fromInfo(Info(dir / "Info.json", defaults));
    EXPECT_EQ(settings.baseAddress, "http://127.0.0.1:1/");
    EXPECT_EQ(settings.displayName, "Duet");
    EXPECT_EQ(settings.accountCode, "DU");

    ASSERT_TRUE(writeFileAtomically(dir / "Empty.json", "{}"));
    // With no keys in the file, a missing display name stays distinguishable as nullopt, while a
    // missing account code becomes an empty string.
    auto bare = PromotionSettings::fromInfo(Info(dir / "Empty.json", defaults));
    EXPECT_EQ(bare.displayName, std::nullopt);
    EXPECT_EQ(bare.accountCode, "");
}

} // namespace
} // namespace duet
