// Whether the share screen shows its rating panel, from the rating list's answer.
#include "LocalServer.h"
#include "platform/net/NetworkSession.h"
#include "promo/RatingListCheck.h"

#include <future>
#include <gtest/gtest.h>

namespace duet {
namespace {

using namespace std::chrono_literals;

// Goes through the app's own encoder, so the keys in the list are those the app writes for this
// type. It yields one object; the callers add the brackets and commas that make a list.
std::string entry(const std::string& name, const std::string& account, int isCheck) {
    return iOSRateAppList{name, account, isCheck}.encode().dump();
}

// The span borrows the string's storage, so the string must outlive the use of the span. A case's
// body does, as the table lives until the end of the test.
std::span<const uint8_t> bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(RatingListCheckTest, TheFirstEntryForThisAppAndAccountDecides) {
    struct Case {
        const char* what;
        // Without a value, the check is expected to compare entries with the text "(unknown app
        // name)" instead of skipping the comparison.
        std::optional<std::string> displayName;
        std::string body;
        // Counts only once an entry has matched and asks for the panel: the first two cases share
        // one body, and this flag alone turns show into hide.
        bool isRate;
        RatingPanel panel;
    } cases[] = {
        {"asked for, not yet rated", "Duet", "[" + entry("Duet", "DU", 1) + "]", false,
         RatingPanel::show},
        {"asked for, already rated", "Duet", "[" + entry("Duet", "DU", 1) + "]", true,
         RatingPanel::hide},
        {"switched off", "Duet", "[" + entry("Duet", "DU", 0) + "]", false, RatingPanel::hide},
        {"isCheck 2 is not 1", "Duet", "[" + entry("Duet", "DU", 2) + "]", false,
         RatingPanel::hide},
        {"first match wins", "Duet",
         "[" + entry("Other", "DU", 1) + "," + entry("Duet", "DU", 0) + "," +
             entry("Duet", "DU", 1) + "]",
         false, RatingPanel::hide},
        {"another account", "Duet", "[" + entry("Duet", "XY", 1) + "]", false,
         RatingPanel::unchanged},
        {"another app", "Duet", "[" + entry("Duo", "DU", 1) + "]", false, RatingPanel::unchanged},
        {"unknown app name matches its stand-in", std::nullopt,
         "[" + entry("(unknown app name)", "DU", 1) + "]", false, RatingPanel::show},
        {"unknown app name is not Duet", std::nullopt, "[" + entry("Duet", "DU", 1) + "]", false,
         RatingPanel::unchanged},
        {"empty list", "Duet", "[]", false, RatingPanel::unchanged},
        {"not JSON", "Duet", "<html>", false, RatingPanel::unchanged},
        {"isCheck as text", "Duet", R"([{"appName":"Duet","accountName":"DU","isCheck":"1"}])",
         false, RatingPanel::unchanged},
    };
    for (const auto& c : cases) {
        // The body goes straight to decide, so this table needs no server behind the address.
        RatingListCheck check(PromotionSettings{"http://127.0.0.1:1/", c.displayName, "DU"});
        auto decision = check.decide(bytes(c.body), c.isRate);
        EXPECT_EQ(decision.panel, c.panel) << c.what << ": " << decision.reason;
        // A reason is required for each outcome, show included.
        EXPECT_FALSE(decision.reason.empty()) << c.what;
    }
}

RatingDecision requestDecision(const std::string& base, bool isRate) {
    // The callback owns a share of the promise, so an answer that comes after the wait has timed
    // out still writes to a live object. Sharing also keeps the lambda copyable, which a captured
    // std::promise would not.
    auto answer = std::make_shared<std::promise<RatingDecision>>();
    auto future = answer->get_future();
    // The check is a temporary that is destroyed at the end of this statement, before the wait
    // begins, so the request has to finish without it.
    RatingListCheck(PromotionSettings{base, "Duet", "DU"})
        .request(isRate, [answer](RatingDecision d) { answer->set_value(std::move(d)); });
    // The text "timeout" tells this result from a decision of the check itself, which can also be
    // unchanged. The test with the stopped server looks for "could not be fetched" and so fails on
    // a timeout.
    if (future.wait_for(20s) != std::future_status::ready)
        return {RatingPanel::unchanged, "timeout"};
    return future.get();
}

TEST(RatingListCheckTest, AsksTheRatingScript) {
    test::LocalServer server;
    server.serve("ratingapi.php", 200, "[" + entry("Duet", "DU", 1) + "]");
    EXPECT_EQ(requestDecision(server.base(), false).panel, RatingPanel::show);
    EXPECT_EQ(requestDecision(server.base(), true).panel, RatingPanel::hide);
    // Two requests must make two hits: the second may not be answered from the first one's result.
    EXPECT_EQ(server.hits("ratingapi.php"), 2);
}

TEST(RatingListCheckTest, NoAnswerLeavesThePanelAlone) {
    std::string base;
    {
        // The inner scope destroys the server before the request is made, while its address lives
        // on in base.
        test::LocalServer gone;
        base = gone.base();
    }
    auto decision = requestDecision(base, false);
    EXPECT_EQ(decision.panel, RatingPanel::unchanged);
    EXPECT_NE(decision.reason.find("could not be fetched"), std::string::npos) << decision.reason;
    EXPECT_EQ(requestDecision("not a base", false).panel, RatingPanel::unchanged);
}

} // namespace
} // namespace duet
