#include "app/screens/MainStoryboard.h"

#include "app/screens/GalleryController.h"
#include "app/screens/SheetDemoController.h"
#include "app/screens/ViewController.h"
#include "platform/ui/Storyboard.h"

namespace duet::app {

void registerMainStoryboard() {
    Storyboard& main = Storyboard::named("Main");
    main.registerScene("ViewController", [] { return std::make_shared<ViewController>(); });
    main.registerScene("GalleryController", [] { return std::make_shared<GalleryController>(); });
    main.registerScene("SheetDemoController",
                       [] { return std::make_shared<SheetDemoController>(); });
    main.setInitialIdentifier("ViewController");
}

} // namespace duet::app
