/*
 * Fills the storyboard "Main" with factories that build a controller when its identifier is asked
 * for. Screens that need pictures get sample ones inside the factory, so they can open without a
 * presenter's input. Export and video scenes are added by their own functions to the same
 * storyboard.
 */
#include "app/screens/MainStoryboard.h"

#include "app/screens/GalleryController.h"
#include "app/screens/SheetDemoController.h"
#include "app/screens/ViewController.h"
#include "export/screens/SaveRoad.h"
#include "photo/screens/ImageEffectViewController.h"
#include "platform/ui/Storyboard.h"
#include "share/screens/RateShareController.h"
#include "tools/screens/CropViewController.h"
#include "tools/screens/SplashBlurController.h"
#include "video/screens/VideoScenes.h"

namespace duet::app {

void registerMainStoryboard() {
    Storyboard& main = Storyboard::named("Main");
    main.registerScene("ViewController", [] { return std::make_shared<ViewController>(); });
    main.registerScene("GalleryController", [] { return std::make_shared<GalleryController>(); });
    main.registerScene("SheetDemoController",
                       [] { return std::make_shared<SheetDemoController>(); });
    main.registerScene("CropViewController", [] {
        // A presenter sets its own inputs; until then the screen shows a sample photo.
        auto crop = std::make_shared<CropViewController>();
        // Set before the controller is returned, so a presenter that assigns its own picture
        // afterwards replaces the sample. The image is looked up when the scene is made, not at
        // registration.
        crop->originalImag = Image::named("stock_alpine_lake");
        return crop;
    });
    main.registerScene("SplashBlurController", [] {
        auto splash = std::make_shared<SplashBlurController>();
        splash->selectedImage = Image::named("stock_alpine_lake");
        return splash;
    });
    main.registerScene("ImageEffectViewController", [] {
        // The home screen hands over its pair; until then the screen shows two sample photos.
        auto editor = std::make_shared<ImageEffectViewController>();
        editor->setImages({Image::named("stock_alpine_lake"), Image::named("stock_ocean_sunset")});
        return editor;
    });
    main.registerScene("RateShareController",
                       [] { return std::make_shared<RateShareController>(); });
    SaveRoad::registerScenes(main);
    registerVideoScenes(main);
    // Must be an identifier registered above, as it names the scene the storyboard starts with.
    main.setInitialIdentifier("ViewController");
}

} // namespace duet::app
