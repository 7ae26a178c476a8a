#pragma once

namespace duet {

// The ad network's entry point. The house ads need no set-up; start() only records that
// the app started the network, so a screen can be checked for starting it once.
class MobileAds {
public:
    static MobileAds& shared();

    void start();
    bool isStarted() const { return starts_ > 0; }
    int startCount() const { return starts_; }

private:
    int starts_ = 0;
};

} // namespace duet
