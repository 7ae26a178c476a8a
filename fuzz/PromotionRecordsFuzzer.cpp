// The promotion service's JSON answers: the app list, the rating list and the interstitials.
#include "promo/CustomInterstrial.h"
#include "promo/RecordList.h"
#include "promo/iOSAppList.h"
#include "promo/iOSRateAppList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> body(data, size);
    (void)duet::decodeRecordList<duet::iOSAppList>(body);
    (void)duet::decodeRecordList<duet::iOSRateAppList>(body);
    (void)duet::decodeRecordList<duet::CustomInterstrial>(body);
    return 0;
}
