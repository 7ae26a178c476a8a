/*
 * Runs the consent manager's two asynchronous steps, gathering consent and showing the privacy
 * options, and checks the error each passes on and the state it leaves. The fixture builds the
 * manager over a temporary settings file, a main queue run by hand and a scripted presenter, so no
 * dialog waits for a person. Settings and scripted answers must be in place before a step, because
 * finish() starts it, drains the queue and returns its outcome in one call. The last test stands
 * apart and checks where the ad unit identifiers come from.
 */
#include "ManualMainQueue.h"
#include "ScriptedPromptPresenter.h"
#include "TempDir.h"
#include "ads/AdUnitIDs.h"
#include "ads/AdsConsentManager.h"
#include "platform/adkit/AdKitError.h"
#include "platform/adkit/ConsentInformation.h"
#include "platform/adkit/ConsentPrompts.h"
#include "platform/base/Info.h"
#include "platform/base/UserDefaults.h"

#include <fstream>
#include <gtest/gtest.h>

namespace duet {
namespace {

// One run of the consent step as the home screen takes it, under the given settings and
// the person's answer to the form (nothing: the form is closed as Esc would).
struct GatherCase {
    const char* name;
    nlohmann::json settings;
    std::optional<std::string> answer;
    bool formShown;
    std::optional<int> errorCode;
    bool canRequestAds;
    bool privacyOptionsRequired;
    friend void PrintTo(const GatherCase& c, std::ostream* os) { *os << c.name; }
};

struct ConsentFixture {
    // The order of these members matters: the settings file lies in dir, information is built from
    // settings and manager from information. Destruction runs the other way, so the folder
    // outlives its users.
    test::ManualMainQueue queue;
    test::TempDir dir;
    UserDefaults settings{dir / "defaults.json"};
    test::InstalledPrompts prompts;
    ConsentInformation information{settings};
    AdsConsentManager manager{information};

    // Takes the step as a member pointer so that both steps get the same checks. The address of a
    // local int stands in for the host screen: it is compared but never dereferenced here, so a
    // presenter used with this fixture must not touch it.
    std::optional<Error> finish(void (AdsConsentManager::*step)(ViewController*,
                                                                AdsConsentManager::Completion)) {
        int calls = 0;
        std::optional<Error> error;
        int host = 0;
        (manager.*step)(reinterpret_cast<ViewController*>(&host), [&](std::optional<Error> e) {
            ++calls;
            error = e;
        });
        queue->runPending();
        // One comparison catches both a completion that never ran and one that ran twice. It also
        // means the step has to finish within a single runPending().
        EXPECT_EQ(calls, 1);
        for (ViewController* from : prompts->presentedFrom)
            EXPECT_EQ(from, reinterpret_cast<ViewController*>(&host)) << "shown from the screen";
        return error;
    }
};

class GatherConsentTest : public testing::TestWithParam<GatherCase> {};

TEST_P(GatherConsentTest, CompletesOnceWithTheOutcome) {
    const GatherCase& c = GetParam();
    ConsentFixture f;
    for (const auto& [key, value] : c.settings.items())
        ASSERT_TRUE(f.settings.set(key, value));
    if (c.answer) f.prompts->answer(ConsentPrompts::kConsentForm, *c.answer);

    auto error = f.finish(&AdsConsentManager::gatherConsent);

    EXPECT_EQ(f.prompts->count(ConsentPrompts::kConsentForm), c.formShown ? 1u : 0u);
    // Reduces the error to its code, so that "no error" and an empty expectation compare equal.
    EXPECT_EQ(error ? std::optional<int>(error->code) : std::nullopt, c.errorCode);
    EXPECT_EQ(f.manager.canRequestAds(), c.canRequestAds);
    EXPECT_EQ(f.manager.isPrivacyOptionsRequired(), c.privacyOptionsRequired);
}

// The two failing rows differ in what was stored earlier. "UpdateFails" scripts an accept, yet the
// form must not open, so ads stay off. With "accepted" already stored the same failure still
// reports its error, but ads remain allowed. In both, the privacy options count as not required.
INSTANTIATE_TEST_SUITE_P(
    Paths, GatherConsentTest,
    testing::Values(GatherCase{"RequiredAndAccepted", nlohmann::json::object(),
                               ConsentPrompts::kAccept, true, std::nullopt, true, true},
                    GatherCase{"RequiredAndDeclined", nlohmann::json::object(),
                               ConsentPrompts::kDecline, true, std::nullopt, false, true},
                    GatherCase{"RequiredAndClosed", nlohmann::json::object(), std::nullopt, true,
                               std::nullopt, false, true},
                    GatherCase{"NotRequired",
                               {{"ConsentRequired", false}},
                               std::nullopt,
                               false,
                               std::nullopt,
                               true,
                               false},
                    GatherCase{"AlreadyGiven",
                               {{"ConsentChoice", "accepted"}},
                               std::nullopt,
                               false,
                               std::nullopt,
                               true,
                               true},
                    GatherCase{"UpdateFails",
                               {{"ConsentUpdateFails", true}},
                               ConsentPrompts::kAccept,
                               false,
                               kAdKitConsentUpdateFailed,
                               false,
                               false},
                    GatherCase{"UpdateFailsAfterAnEarlierAccept",
                               {{"ConsentUpdateFails", true}, {"ConsentChoice", "accepted"}},
                               std::nullopt,
                               false,
                               kAdKitConsentUpdateFailed,
                               true,
                               false}),
    [](const auto& info) { return info.param.name; });

TEST(AdsConsentManagerTest, PrivacyOptionsFormPassesItsOutcomeOn) {
    ConsentFixture f;
    // Nothing has been gathered yet, so the privacy options are not required and the step must
    // report that instead of opening the form.
    auto tooEarly = f.finish(&AdsConsentManager::presentPrivacyOptionsForm);
    ASSERT_TRUE(tooEarly);
    EXPECT_EQ(tooEarly->code, kAdKitPrivacyOptionsNotRequired);

    f.prompts->answer(ConsentPrompts::kConsentForm, ConsentPrompts::kAccept);
    f.prompts->answer(ConsentPrompts::kPrivacyOptions, ConsentPrompts::kTurnOffAds);
    // Gathering has to come first, since its update is what makes the privacy options required.
    // The accept given here is then undone by the answer to the second form, which is why ads end
    // up disallowed.
    f.finish(&AdsConsentManager::gatherConsent);
    EXPECT_FALSE(f.finish(&AdsConsentManager::presentPrivacyOptionsForm));
    EXPECT_FALSE(f.manager.canRequestAds());
    // The count covers both attempts, so it also proves that the early one showed nothing.
    EXPECT_EQ(f.prompts->count(ConsentPrompts::kPrivacyOptions), 1u);
}

TEST(AdUnitIDsTest, ComeFromInfoJsonAndMayBeEmpty) {
    test::TempDir dir;
    UserDefaults overrides(dir / "defaults.json");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Info reads it.
    std::ofstream(dir / "Info.json") << R"({"BannerAdUnitID": "b-unit"})";
    Info info(dir / "Info.json", overrides);
    EXPECT_EQ(AdUnitIDs::banner(info), "b-unit");
    EXPECT_EQ(AdUnitIDs::interstitial(info), "");
    ASSERT_TRUE(overrides.set("BannerAdUnitID", ""));
    EXPECT_EQ(AdUnitIDs::banner(info), "") << "a setting can turn the banner off";
    // Without an argument the lookup does not use the Info built above, so the override set there
    // has no effect on these two values.
    EXPECT_EQ(AdUnitIDs::banner(), "duet-banner-house");
    EXPECT_EQ(AdUnitIDs::interstitial(), "duet-interstitial-house");
}

} // namespace
} // namespace duet
