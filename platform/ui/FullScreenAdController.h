#pragma once

#include "platform/adkit/HouseAdCreative.h"
#include "platform/ui/ViewController.h"

#include <functional>

namespace duet {

// A full-screen ad: the creative over the whole window on black, a close button in the
// top corner, and a tap on the picture opening the promoted app's page. `onClose` runs
// once the ad has gone.
class FullScreenAdController : public ViewController {
    Q_OBJECT
public:
    explicit FullScreenAdController(HouseAdCreative creative);

    std::function<void()> onClose;
    const HouseAdCreative& creative() const { return creative_; }
    void close();
    void escapePressed() override { close(); }

protected:
    QWidget* loadView() override;

private:
    HouseAdCreative creative_;
    bool closing_ = false;
};

} // namespace duet
