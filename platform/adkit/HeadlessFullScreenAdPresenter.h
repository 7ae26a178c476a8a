#pragma once

#include "platform/adkit/FullScreenAdPresenter.h"

namespace duet {

// Shows nobody anything: writes one console line naming the ad and closes it on the main
// queue, so the caller's next step runs as it would after a person closed it.
class HeadlessFullScreenAdPresenter : public FullScreenAdPresenter {
public:
    void present(ViewController* from, const HouseAdCreative& creative,
                 std::function<void(std::optional<Error>)> finished) override;
};

} // namespace duet
