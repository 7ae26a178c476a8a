/*
 * Fetches the rating list, finds this app's entry and combines it with the isRate flag into a
 * panel decision with a reason. request() gets the bytes, the span overload of decide() decodes
 * them and the vector overload chooses. Failures on the way become unchanged, so the completion
 * receives a decision rather than an error.
 */
#include "promo/RatingListCheck.h"

#include "platform/net/NetworkSession.h"
#include "promo/RatingEndPoint.h"
#include "promo/RecordList.h"

namespace duet {

RatingListCheck::RatingListCheck(PromotionSettings settings) : settings_(std::move(settings)) {}

std::string RatingListCheck::appName() const {
    return settings_.displayName.value_or("(unknown app name)");
}

RatingDecision RatingListCheck::decide(std::span<const uint8_t> body, bool isRate) const {
    // One malformed entry, even another app's, makes the whole list invalid and leaves the panel
    // unchanged.
    auto list = decodeRecordList<iOSRateAppList>(body);
    if (!list) return {RatingPanel::unchanged, "the rating list is not a valid list"};
    return decide(*list, isRate);
}

RatingDecision RatingListCheck::decide(const std::vector<iOSRateAppList>& list, bool isRate) const {
    if (list.empty()) return {RatingPanel::unchanged, "the rating list is empty"};
    std::string name = appName();
    for (const auto& entry : list) {
        // Both names must match exactly, including case. The first match returns, so with isCheck
        // 0 followed by a duplicate with isCheck 1 the answer is hide.
        if (entry.appName != name || entry.accountName != settings_.accountCode) continue;
        if (entry.isCheck != 1)
            return {RatingPanel::hide,
                    "the entry for " + name + " has isCheck " + std::to_string(entry.isCheck)};
        // Tested after isCheck, so a switched-off entry gives its own reason even when the user
        // has rated.
        if (isRate) return {RatingPanel::hide, "the user has already rated (isRate)"};
        return {RatingPanel::show, "the entry for " + name + " has isCheck 1"};
    }
    return {RatingPanel::unchanged,
            "no entry for " + name + " under account " + settings_.accountCode};
}

// The callback holds a copy of this object, so the caller may destroy the original before the
// answer arrives.
void RatingListCheck::request(bool isRate, std::function<void(RatingDecision)> completion) const {
    auto address = RatingEndPoint(settings_.baseAddress).url();
    if (!address)
        return completion({RatingPanel::unchanged, "the rating list has no valid address"});
    // Only the body counts here, as the share screen has always read it.
    NetworkSession::shared().get(
        *address, NetworkSession::listBodyLimit,
        [check = *this, isRate, completion = std::move(completion)](Result<HTTPResponse> answer) {
            if (!answer)
                return completion(
                    {RatingPanel::unchanged,
                     "the rating list could not be fetched: " + answer.error().description});
            completion(check.decide(answer->body, isRate));
        });
}

} // namespace duet
