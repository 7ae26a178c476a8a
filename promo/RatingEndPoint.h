#pragma once

#include "promo/EndPointType.h"

#include <string>

namespace duet {

// The list that switches the rating panel on ("ratingapi.php").
class RatingEndPoint : public EndPointType {
public:
    explicit RatingEndPoint(std::string baseAddress);
    std::optional<std::string> url() const override;

private:
    std::string baseAddress_;
};

} // namespace duet
