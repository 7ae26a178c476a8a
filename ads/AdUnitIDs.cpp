/*
 * Each call looks its key up afresh in the Info given, and the overloads without arguments pass
 * the main Info, so nothing is cached here.
 */
#include "ads/AdUnitIDs.h"

#include "platform/base/Info.h"

namespace duet {

std::string AdUnitIDs::banner() {
    return banner(Info::main());
}

std::string AdUnitIDs::interstitial() {
    return interstitial(Info::main());
}

std::string AdUnitIDs::banner(const Info& info) {
    return info.configurationValue("BannerAdUnitID").value_or("");
}

std::string AdUnitIDs::interstitial(const Info& info) {
    return info.configurationValue("InterstitialAdUnitID").value_or("");
}

} // namespace duet
