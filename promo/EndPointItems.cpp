/*
 * Pairs a base address with one of two script names; the address is joined and checked on each
 * url() call, not at construction.
 */
#include "promo/EndPointItems.h"

namespace duet {

EndPointItems::EndPointItems(Case c, std::string baseAddress)
    : case_(c), baseAddress_(std::move(baseAddress)) {}

EndPointItems EndPointItems::apps(std::string baseAddress) {
    return EndPointItems(Case::apps, std::move(baseAddress));
}

EndPointItems EndPointItems::promotions(std::string baseAddress) {
    return EndPointItems(Case::promotions, std::move(baseAddress));
}

std::optional<std::string> EndPointItems::url() const {
    // Any case other than apps gets the interstitial script.
    return scriptAddress(baseAddress_, case_ == Case::apps ? "iosapps.php" : "iosinterstial.php");
}

} // namespace duet
