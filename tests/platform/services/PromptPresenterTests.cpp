/*
 * Checks the presenter that answers prompts without a window, the global slot that holds the
 * current presenter, and the questions the app can ask. The headless presenter picks the action
 * whose title is set for the prompt under `PromptAnswers`, else the cancel action, else the first.
 * It logs one console line per prompt and hands the index of the action to the callback through
 * the main queue.
 */
#include "ManualMainQueue.h"
#include "TempDir.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/base/UserDefaults.h"
#include "platform/services/HeadlessPromptPresenter.h"
#include "platform/services/SystemPrompts.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

using Style = PromptAction::Style;

// The first field is the identifier, which is also the key looked up inside `PromptAnswers`. It
// has to match the key the test below writes.
SystemPrompt question(std::vector<PromptAction> actions) {
    return {"Question", "A title", "A message", std::move(actions)};
}

// `expected` is an index into `actions`, not a title. Without a `scripted` value the setting is
// not written at all, which is a different case from a title that matches nothing.
struct AnswerCase {
    const char* name;
    std::vector<PromptAction> actions;
    std::optional<std::string> scripted; // PromptAnswers["Question"]
    std::size_t expected;
    friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
};

class HeadlessAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(HeadlessAnswerTest, AnswersFromTheSettingElseCancelElseFirst) {
    const AnswerCase& c = GetParam();
    test::TempDir dir;
    UserDefaults settings(dir / "defaults.json");
    if (c.scripted) {
        // The test stops if the setting cannot be stored, because the case would otherwise check
        // the fallback instead of the scripted answer.
        ASSERT_TRUE(settings.set("PromptAnswers", nlohmann::json{{"Question", *c.scripted}}));
    }
    EXPECT_EQ(HeadlessPromptPresenter(settings).answerFor(question(c.actions)), c.expected);
}

const std::vector<PromptAction> kAllowOrNot = {{"Allow", Style::Default},
                                               {"Don't Allow", Style::Cancel}};

// In the shared pair "Allow" is 0 and "Don't Allow" is 1. "Maybe" matches neither title, so the
// cancel action at 1 is taken. With no cancel action the answer is 0, even though that action is
// destructive.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeadlessAnswerTest,
    testing::Values(AnswerCase{"CancelWhenUnscripted", kAllowOrNot, std::nullopt, 1},
                    AnswerCase{"ScriptedTitle", kAllowOrNot, "Allow", 0},
                    AnswerCase{"UnknownTitleFallsBackToCancel", kAllowOrNot, "Maybe", 1},
                    AnswerCase{"FirstWithoutCancel",
                               {{"Delete", Style::Destructive}, {"Keep", Style::Default}},
                               std::nullopt,
                               0}),
    [](const auto& info) { return info.param.name; });

TEST(HeadlessPromptPresenterTest, AnswersLaterOnTheMainQueueWithOneConsoleLine) {
    test::ManualMainQueue queue;
    test::TempDir dir;
    UserDefaults settings(dir / "defaults.json");
    ConsoleCapture console;
    std::optional<std::size_t> chosen;
    // The presenter is a temporary that is destroyed before the queue runs, so the queued answer
    // has to carry all it needs.
    HeadlessPromptPresenter(settings).present(nullptr, question(kAllowOrNot),
                                              [&](std::size_t i) { chosen = i; });
    EXPECT_FALSE(chosen) << "a dialog never answers before the caller has returned";
    queue->runPending();
    EXPECT_EQ(chosen, 1u);
    EXPECT_EQ(console.lines(),
              std::vector<std::string>{"Prompt Question (\"A title\"): answered \"Don't Allow\""});
}

TEST(HeadlessPromptPresenterTest, APromptWithoutActionsIsNeverAnswered) {
    test::ManualMainQueue queue;
    test::TempDir dir;
    UserDefaults settings(dir / "defaults.json");
    ConsoleCapture console;
    bool called = false;
    // With no actions there is no valid index to pass, so the callback is left uncalled. The
    // prompt still gets its console line.
    HeadlessPromptPresenter(settings).present(nullptr, question({}),
                                              [&](std::size_t) { called = true; });
    queue->runPending();
    EXPECT_FALSE(called);
    EXPECT_EQ(console.lines().size(), 1u);
}

// The slot is global and outlives the test, so the last line puts the earlier presenter back. The
// checks before it are EXPECTs, which do not end the test, so the slot is restored even when one
// of them fails.
TEST(PromptPresenterTest, InstallingReturnsThePreviousAndNullRestoresTheHeadlessOne) {
    auto mine = std::make_shared<HeadlessPromptPresenter>();
    auto previous = setPromptPresenter(mine);
    EXPECT_EQ(&promptPresenter(), mine.get());
    EXPECT_EQ(setPromptPresenter(nullptr), mine);
    EXPECT_NE(dynamic_cast<HeadlessPromptPresenter*>(&promptPresenter()), nullptr);
    setPromptPresenter(previous);
}

// Every question offers a way out that Esc and the headless presenter can take, and one
// way to agree that Enter takes.
TEST(SystemPromptsTest, EveryQuestionHasOneCancelAndADefaultAction) {
    for (const SystemPrompt& p :
         {SystemPrompts::notificationAuthorization("Duet"),
          SystemPrompts::trackingAuthorization("Duet"), SystemPrompts::storeReview("Duet")}) {
        auto count = [&](Style s) {
            return std::count_if(p.actions.begin(), p.actions.end(),
                                 [&](const PromptAction& a) { return a.style == s; });
        };
        // With two cancel actions the headless fallback would depend on their order, so exactly
        // one is required. Default actions only have a lower limit, since a question may offer
        // several answers.
        EXPECT_EQ(count(Style::Cancel), 1) << p.identifier;
        EXPECT_GE(count(Style::Default), 1) << p.identifier;
        EXPECT_NE(p.title.find("Duet"), std::string::npos) << p.identifier;
    }
}

} // namespace
} // namespace duet
