#pragma once

#include "platform/ui/ViewController.h"

namespace duet {
class PanGestureRecognizer;
}

namespace duet::app {

// A bottom sheet as the save road's option sheets behave: a dimmed backdrop, a container
// with rounded top corners that follows a downward drag and closes past a third of the
// screen (springing back otherwise), and a transparent area above it that closes on a tap.
class SheetDemoController : public duet::ViewController {
    Q_OBJECT
public:
    SheetDemoController() : duet::ViewController("SheetDemoController") {}

    void viewDidLoad() override;

    static constexpr double dismissFraction = 3.5;
    static constexpr double springBackSeconds = 0.3;

private:
    void handlePan(PanGestureRecognizer& pan);
};

} // namespace duet::app
