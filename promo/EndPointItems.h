#pragma once

#include "promo/EndPointType.h"

#include <string>

namespace duet {

// The two promotion lists: the maker's apps that take part ("iosapps.php") and the custom
// interstitials ("iosinterstial.php").
class EndPointItems : public EndPointType {
public:
    enum class Case { apps, promotions };

    static EndPointItems apps(std::string baseAddress);
    static EndPointItems promotions(std::string baseAddress);

    Case endPoint() const { return case_; }
    std::optional<std::string> url() const override;

private:
    EndPointItems(Case c, std::string baseAddress);

    Case case_;
    std::string baseAddress_;
};

} // namespace duet
