#pragma once

#include <functional>
#include <optional>

namespace duet {

class UserDefaults;
class ViewController;

// The in-app rating dialog: one to five stars or "Not Now". A chosen rating is kept on this
// computer in the user default "StoreReviewRating"; there is no store to send it to.
class StoreReview {
public:
    // Over UserDefaults::standard().
    static StoreReview& shared();
    explicit StoreReview(UserDefaults& settings);

    // Shows the dialog through the prompt presenter. `done` runs on the main queue with the
    // stars chosen, or 0 for "Not Now".
    void requestReview(ViewController* from = nullptr, std::function<void(int stars)> done = {});
    // The last rating given, if any.
    std::optional<int> rating() const;

private:
    UserDefaults& settings_;
};

} // namespace duet
