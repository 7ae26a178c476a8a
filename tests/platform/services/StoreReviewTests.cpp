/*
 * Asks for a review three times on one StoreReview and compares the stars given to the callback
 * with the rating that is kept.
 */
#include "ManualMainQueue.h"
#include "ScriptedPromptPresenter.h"
#include "TempDir.h"
#include "platform/base/UserDefaults.h"
#include "platform/services/StoreReview.h"
#include "platform/services/SystemPrompts.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

TEST(StoreReviewTest, KeepsTheStarsChosenAndNotNowKeepsNothing) {
    test::ManualMainQueue queue;
    test::TempDir dir;
    UserDefaults settings(dir / "defaults.json");
    test::InstalledPrompts prompts;
    StoreReview review(settings);
    std::vector<int> given;

    // No answer is scripted for this first request. The callback gets 0 and no rating is stored,
    // so rating() stays empty instead of holding 0.
    review.requestReview(nullptr, [&](int stars) { given.push_back(stars); });
    queue->runPending();
    EXPECT_FALSE(review.rating());
    prompts->answer(SystemPrompts::kStoreReview, "4 Stars");
    review.requestReview(nullptr, [&](int stars) { given.push_back(stars); });
    queue->runPending();
    // Declining also gives 0, but it must not overwrite the 4 stored by the request before.
    prompts->answer(SystemPrompts::kStoreReview, "Not Now");
    review.requestReview(nullptr, [&](int stars) { given.push_back(stars); });
    queue->runPending();

    EXPECT_EQ(given, (std::vector{0, 4, 0}));
    EXPECT_EQ(review.rating(), 4);
    EXPECT_EQ(prompts->shown.at(0).actions.size(), 6u);
}

} // namespace
} // namespace duet
