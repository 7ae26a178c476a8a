#pragma once

#include "platform/adkit/FullScreenAdPresenter.h"

namespace duet {

// Full-screen ads as a screen of their own (FullScreenAdController) presented over the
// screen that shows them; a screen that is busy presenting cannot show one, which the
// caller hears as a failure to present.
class QtFullScreenAdPresenter : public FullScreenAdPresenter {
public:
    void present(ViewController* from, const HouseAdCreative& creative,
                 std::function<void(std::optional<Error>)> finished) override;
};

} // namespace duet
