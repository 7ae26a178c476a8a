/*
 * Shows the rating prompt through the installed presenter, turns the chosen index into stars and
 * stores them for rating() to read back.
 */
#include "platform/services/StoreReview.h"

#include "platform/base/Console.h"
#include "platform/base/Info.h"
#include "platform/base/UserDefaults.h"
#include "platform/services/PromptPresenter.h"
#include "platform/services/SystemPrompts.h"

namespace duet {
namespace {
constexpr const char* kRatingKey = "StoreReviewRating";
constexpr int kMostStars = 5;
} // namespace

StoreReview& StoreReview::shared() {
    static StoreReview* review = new StoreReview(UserDefaults::standard());
    return *review;
}

StoreReview::StoreReview(UserDefaults& settings) : settings_(settings) {}

// The callback holds the settings and not this object, so the settings must outlive an open
// prompt.
void StoreReview::requestReview(ViewController* from, std::function<void(int)> done) {
    // The stars are the first five actions, in order; anything after them declines.
    promptPresenter().present(
        from, SystemPrompts::storeReview(Info::main().displayName()),
        [&settings = settings_, done = std::move(done)](std::size_t chosen) {
            // Index 0 gives 1 star, index 4 gives 5, and index 5 gives 0. A 0 is not stored, so an
            // earlier rating stays.
            int stars = chosen < std::size_t(kMostStars) ? int(chosen) + 1 : 0;
            if (stars > 0) {
                if (Status kept = settings.set(kRatingKey, stars); !kept)
                    console().line("Could not keep the rating: " + kept.error().description);
            }
            if (done) done(stars);
        });
}

std::optional<int> StoreReview::rating() const {
    int stars = int(settings_.integerForKey(kRatingKey));
    // A stored number outside 1 to 5 counts as no rating.
    if (stars < 1 || stars > kMostStars) return std::nullopt;
    return stars;
}

} // namespace duet
