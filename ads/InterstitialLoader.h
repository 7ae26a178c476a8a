#pragma once

#include <functional>
#include <memory>

namespace duet {

class InterstitialAd;

// How every screen that shows a full-screen ad loads it: only while the person's consent
// allows ads (the consent form promises none after a refusal), with the app's full-screen
// unit and a plain request. `loaded` gets the ad; it is not called when there is none.
class InterstitialLoader {
public:
    static void load(std::function<void(std::shared_ptr<InterstitialAd>)> loaded);
};

} // namespace duet
