// duet-cli promo and rating against a promotion service of our own on 127.0.0.1.
#include "CliRunner.h"
#include "LocalServer.h"
#include "TempDir.h"
#include "platform/graphics/ImageCodec.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

namespace duet {
namespace {

// Standard output is kept split into lines, since the tests compare whole lines and their order.
struct PromoRun {
    int status;
    std::vector<std::string> lines;
    std::string err;
};

class PromoCliTest : public ::testing::Test {
protected:
    // Each test has its own server, so a test may replace these answers without touching the
    // others.
    void SetUp() override {
        server_.serve("iosapps.php", 200, R"([{"appName":"Duet","accountName":"DU","isCheck":1}])");
        // The interstitial entry links to a picture on the same server, so showing it takes a
        // further request after the list. The appLink is only printed; names under .invalid do not
        // resolve.
        server_.serve("iosinterstial.php", 200,
                      R"([{"appLink":"https://apps.invalid/duo","interstialLink":")" +
                          server_.address("picture.png") + R"(","isCheck":1}])");
        // The size 6x4 returns in the tool's output, which proves that the picture was fetched and
        // decoded.
        auto png = encodePNG(Bitmap(6, 4));
        server_.serveBytes("picture.png", *png);
        // Two entries for one app differ in account and isCheck, so the rating tests can tell
        // whether the account is taken into account.
        server_.serve("ratingapi.php", 200,
                      R"([{"appName":"Duet","accountName":"DU","isCheck":1},
                          {"appName":"Duet","accountName":"XY","isCheck":0}])");
    }

    PromoRun run(const std::string& args) {
        test::CliRun r = test::runCli(dir_.path(), args);
        return {r.status, r.outLines(), r.err};
    }

    std::string base() const { return "--base " + server_.base(); }

    test::TempDir dir_;
    test::LocalServer server_;
};

TEST_F(PromoCliTest, PromoPrintsTheInterstitialLast) {
    // Which list answers first is up to the network; a promotions list that wins the race
    // gives one "not register" line first.
    auto r = run("promo " + base());
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ(r.lines.back(), "interstitial 6x4 https://apps.invalid/duo");
    // Writing i + 1 < size leaves out the last line and does nothing when there is just one.
    for (size_t i = 0; i + 1 < r.lines.size(); ++i)
        EXPECT_EQ(r.lines[i], "error not register 0 not register");
}

TEST_F(PromoCliTest, PromoReportsErrorsAsLines) {
    auto other = run("promo " + base() + " --app Other");
    EXPECT_EQ(other.status, 0) << other.err;
    // Both lines are equal, so the order in which the lists answer does not matter. Errors are
    // reported as output and the status stays 0.
    EXPECT_EQ(other.lines, (std::vector<std::string>(2, "error not register 0 not register")));

    // Serving a path again replaces its answer. Status 250 lies in the success range but is not
    // 200, and it must still be reported as an error.
    server_.serve("iosapps.php", 250, "[]");
    server_.serve("iosinterstial.php", 250, "[]");
    auto refused = run("promo " + base());
    EXPECT_EQ(refused.lines, (std::vector<std::string>(2, "error DataError 1 inalidResponse")));
}

TEST_F(PromoCliTest, PromoGivesUpAfterTheWait) {
    // The server now keeps its requests waiting, and a wait of 0 ends the run without slowing the
    // tests. Unlike an error answer, no answer at all gives status 1.
    server_.holdAnswers();
    auto r = run("promo " + base() + " --wait 0");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_NE(r.err.find("still waiting"), std::string::npos) << r.err;
}

TEST_F(PromoCliTest, RatingFailsWhenTheServiceDoesNotAnswerInTime) {
    server_.holdAnswers();
    auto r = run("rating " + base() + " --timeout 0");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_NE(r.err.find("no answer from the promotion service within 0 s"), std::string::npos)
        << r.err;
}

TEST_F(PromoCliTest, RatingSaysShowOrHideFirst) {
    // With no options the answer follows the DU entry, whose isCheck is 1. It turns to hide when
    // the user has rated, for XY with isCheck 0, and for an account or app that is not in the
    // list.
    struct Case {
        std::string args;
        std::string firstWord;
    } cases[] = {
        {"", "show"},
        {" --rated", "hide"},
        {" --account XY", "hide"},
        {" --account QQ", "hide"},
        {" --app Other", "hide"},
    };
    for (const auto& c : cases) {
        auto r = run("rating " + base() + c.args);
        EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
        ASSERT_EQ(r.lines.size(), 1u) << c.args;
        // Without a space, find returns npos and the whole line is taken as the word. The size
        // check below then fails, since it wants at least one character after the space.
        EXPECT_EQ(r.lines[0].substr(0, r.lines[0].find(' ')), c.firstWord) << r.lines[0];
        EXPECT_GT(r.lines[0].size(), c.firstWord.size() + 1) << "no reason given";
    }
}

TEST_F(PromoCliTest, BadUsageExitsWithTwo) {
    // Besides missing and unknown words, these are a scheme other than HTTP, a base that is no
    // address, a negative wait, and a timeout that is above the limit or not a number.
    std::string cases[] = {"promo",
                           "promo --base ftp://127.0.0.1/",
                           "promo --base nothing",
                           "promo " + base() + " --wait -1",
                           "promo " + base() + " extra",
                           "rating",
                           "rating " + base() + " --bogus",
                           "rating " + base() + " --timeout 61",
                           "rating " + base() + " --timeout soon"};
    for (const auto& args : cases)
        EXPECT_EQ(run(args).status, 2) << args;
    // Bad arguments must be turned down before any request goes out, so neither of these two lists
    // may have been asked for.
    EXPECT_EQ(server_.hits("iosapps.php") + server_.hits("ratingapi.php"), 0);
}

} // namespace
} // namespace duet
