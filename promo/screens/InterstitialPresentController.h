#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace duet {

class ProcessLauncher;

// The custom interstitial: one promotion picture full screen; a tap on it opens the
// promoted app's store page in the browser, the close button dismisses the screen.
class InterstitialPresentController : public ViewController {
    Q_OBJECT
public:
    InterstitialPresentController() : ViewController("InterstitialPresentController") {}

    // Input, set before the screen loads.
    ImagePtr interstititalImage;
    std::optional<std::string> appstoreLink;
    // Opens links; the real launcher when empty (tests record instead).
    std::shared_ptr<ProcessLauncher> launcher;

    void viewDidLoad() override;

    void taponImageView();
    void cancelClick();
};

} // namespace duet
