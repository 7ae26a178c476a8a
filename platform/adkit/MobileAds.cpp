/*
 * Counts start calls on one shared object, created on first use.
 */
#include "platform/adkit/MobileAds.h"

namespace duet {

MobileAds& MobileAds::shared() {
    static MobileAds* ads = new MobileAds();
    return *ads;
}

void MobileAds::start() {
    ++starts_;
}

} // namespace duet
