/*
 * Supplies the rating list's address, joined and checked on each url() call.
 */
#include "promo/RatingEndPoint.h"

namespace duet {

RatingEndPoint::RatingEndPoint(std::string baseAddress) : baseAddress_(std::move(baseAddress)) {}

std::optional<std::string> RatingEndPoint::url() const {
    return scriptAddress(baseAddress_, "ratingapi.php");
}

} // namespace duet
