#include "ManualMainQueue.h"
#include "ScriptedPromptPresenter.h"
#include "TempDir.h"
#include "platform/adkit/AdKitError.h"
#include "platform/adkit/ConsentForm.h"
#include "platform/adkit/ConsentInformation.h"
#include "platform/adkit/ConsentPrompts.h"
#include "platform/base/UserDefaults.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

struct ConsentTest : testing::Test {
    test::ManualMainQueue queue;
    test::TempDir dir;
    UserDefaults settings{dir / "defaults.json"};
    test::InstalledPrompts prompts;
    ConsentInformation information{settings};

    std::optional<Error> update() {
        std::optional<Error> error;
        bool called = false;
        information.requestConsentInfoUpdate({}, [&](std::optional<Error> e) {
            called = true;
            error = e;
        });
        queue->runPending();
        EXPECT_TRUE(called);
        return error;
    }
    std::optional<Error> run(void (*step)(ConsentInformation&, ViewController*,
                                          ConsentForm::Completion)) {
        std::optional<Error> error;
        bool called = false;
        step(information, nullptr, [&](std::optional<Error> e) {
            called = true;
            error = e;
        });
        queue->runPending();
        EXPECT_TRUE(called);
        return error;
    }
    std::optional<Error> askIfRequired() { return run(&ConsentForm::loadAndPresentIfRequired); }
    std::optional<Error> privacyOptions() { return run(&ConsentForm::presentPrivacyOptionsForm); }
};

TEST_F(ConsentTest, BeforeAnyUpdateNothingIsKnownAndNoAdsMayBeRequested) {
    EXPECT_EQ(information.consentStatus(), ConsentStatus::Unknown);
    EXPECT_EQ(information.privacyOptionsRequirementStatus(),
              PrivacyOptionsRequirementStatus::Unknown);
    EXPECT_FALSE(information.canRequestAds());
}

TEST_F(ConsentTest, RequiredByDefaultAndAcceptingAllowsAds) {
    prompts->answer(ConsentPrompts::kConsentForm, ConsentPrompts::kAccept);
    EXPECT_FALSE(update());
    EXPECT_EQ(information.consentStatus(), ConsentStatus::Required);
    EXPECT_EQ(information.privacyOptionsRequirementStatus(),
              PrivacyOptionsRequirementStatus::Required);
    EXPECT_FALSE(askIfRequired());
    EXPECT_EQ(prompts->count(ConsentPrompts::kConsentForm), 1u);
    EXPECT_EQ(information.consentStatus(), ConsentStatus::Obtained);
    EXPECT_TRUE(information.canRequestAds());
}

TEST_F(ConsentTest, DecliningMeansNoAdsAndIsNotAskedAgain) {
    update();
    EXPECT_FALSE(askIfRequired()); // the presenter declines, as Esc would
    EXPECT_EQ(information.consentStatus(), ConsentStatus::Obtained);
    EXPECT_FALSE(information.canRequestAds());
    EXPECT_FALSE(askIfRequired());
    EXPECT_EQ(prompts->shown.size(), 1u);
}

TEST_F(ConsentTest, NotRequiredAllowsAdsWithoutAskingEvenAfterADecline) {
    information.recordChoice(false);
    ASSERT_TRUE(settings.set("ConsentRequired", false));
    EXPECT_FALSE(update());
    EXPECT_FALSE(askIfRequired());
    EXPECT_TRUE(prompts->shown.empty());
    EXPECT_EQ(information.consentStatus(), ConsentStatus::NotRequired);
    EXPECT_EQ(information.privacyOptionsRequirementStatus(),
              PrivacyOptionsRequirementStatus::NotRequired);
    EXPECT_TRUE(information.canRequestAds());
}

TEST_F(ConsentTest, AFailingUpdateReportsItsErrorAndLeavesTheStatusAsItWas) {
    ASSERT_TRUE(settings.set("ConsentUpdateFails", true));
    auto error = update();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, "AdKit");
    EXPECT_EQ(error->code, kAdKitConsentUpdateFailed);
    EXPECT_EQ(information.consentStatus(), ConsentStatus::Unknown);
    EXPECT_FALSE(askIfRequired()) << "nothing is known to be required";
    EXPECT_TRUE(prompts->shown.empty());
}

TEST_F(ConsentTest, AChoiceFromAnEarlierRunCountsBeforeTheUpdate) {
    ConsentInformation(settings).recordChoice(true);
    EXPECT_EQ(information.consentStatus(), ConsentStatus::Obtained);
    EXPECT_TRUE(information.canRequestAds());
    information.reset();
    EXPECT_EQ(information.consentStatus(), ConsentStatus::Unknown);
    EXPECT_FALSE(ConsentInformation(settings).choice());
}

TEST_F(ConsentTest, AFormNeedsAnUpdateFirstAndIsShownOnce) {
    std::vector<std::optional<Error>> results;
    auto record = [&](std::shared_ptr<ConsentForm> form, std::optional<Error> error) {
        results.push_back(error);
        if (!form) return;
        form->presentFromViewController(nullptr,
                                        [&](std::optional<Error> e) { results.push_back(e); });
        form->presentFromViewController(nullptr,
                                        [&](std::optional<Error> e) { results.push_back(e); });
    };
    ConsentForm::load(information, record);
    queue->runPending();
    update();
    ConsentForm::load(information, record);
    queue->runPending();
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0]->code, kAdKitConsentNotUpdated);
    EXPECT_FALSE(results[1]);
    EXPECT_FALSE(results[2]); // the person's answer to the first present
    ASSERT_TRUE(results[3]);  // the second present, refused
    EXPECT_EQ(results[3]->code, kAdKitFormAlreadyUsed);
    EXPECT_EQ(prompts->shown.size(), 1u);
}

TEST_F(ConsentTest, PrivacyOptionsChangeTheChoiceOrLeaveItOnCancel) {
    prompts->answer(ConsentPrompts::kConsentForm, ConsentPrompts::kAccept);
    update();
    askIfRequired();
    ASSERT_TRUE(information.canRequestAds());

    EXPECT_FALSE(privacyOptions()); // the presenter cancels
    EXPECT_TRUE(information.canRequestAds());
    prompts->answer(ConsentPrompts::kPrivacyOptions, ConsentPrompts::kTurnOffAds);
    EXPECT_FALSE(privacyOptions());
    EXPECT_FALSE(information.canRequestAds());
    prompts->answer(ConsentPrompts::kPrivacyOptions, ConsentPrompts::kShowAds);
    EXPECT_FALSE(privacyOptions());
    EXPECT_TRUE(information.canRequestAds());
    EXPECT_NE(prompts->shown.back().message.find("You turned these ads off."), std::string::npos);
}

TEST_F(ConsentTest, PrivacyOptionsAreAnErrorWhereTheyAreNotRequired) {
    auto before = privacyOptions();
    ASSERT_TRUE(settings.set("ConsentRequired", false));
    update();
    auto after = privacyOptions();
    ASSERT_TRUE(before && after);
    EXPECT_EQ(before->code, kAdKitPrivacyOptionsNotRequired);
    EXPECT_EQ(after->code, kAdKitPrivacyOptionsNotRequired);
    EXPECT_TRUE(prompts->shown.empty());
}

// Esc must always have a way out, and both forms say what the ads are before asking.
TEST(ConsentPromptsTest, EachFormHasOneCancelAndExplainsTheAds) {
    for (const SystemPrompt& p :
         {ConsentPrompts::consentForm("Duet"), ConsentPrompts::privacyOptions("Duet", std::nullopt),
          ConsentPrompts::privacyOptions("Duet", true)}) {
        EXPECT_EQ(std::count_if(
                      p.actions.begin(), p.actions.end(),
                      [](const PromptAction& a) { return a.style == PromptAction::Style::Cancel; }),
                  1)
            << p.identifier;
        EXPECT_NE(p.message.find("shares nothing about you"), std::string::npos) << p.identifier;
    }
}

} // namespace
} // namespace duet
