#include "app/screens/MainStoryboard.h"

#include "app/screens/GalleryController.h"
#include "app/screens/PlaceholderHomeController.h"
#include "app/screens/SheetDemoController.h"
#include "platform/ui/Storyboard.h"
#include "share/screens/RateShareController.h"

namespace duet::app {

void registerMainStoryboard() {
    Storyboard& main = Storyboard::named("Main");
    // The home screen's identifier; the real home screen takes this slot when it lands.
    main.registerScene("ViewController",
                       [] { return std::make_shared<PlaceholderHomeController>(); });
    main.registerScene("GalleryController", [] { return std::make_shared<GalleryController>(); });
    main.registerScene("SheetDemoController",
                       [] { return std::make_shared<SheetDemoController>(); });
    main.registerScene("RateShareController",
                       [] { return std::make_shared<RateShareController>(); });
    main.setInitialIdentifier("ViewController");
}

} // namespace duet::app
