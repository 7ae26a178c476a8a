/*
 * Wires the gallery button, once the view has loaded, to build the gallery screen from the Main
 * storyboard and present it; if no screen comes back, the press does nothing.
 */
#include "app/screens/PlaceholderHomeController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Storyboard.h"

namespace duet::app {

void PlaceholderHomeController::viewDidLoad() {
    auto* gallery = outlet<Button>("galleryButton");
    gallery->setTitle("Open the gallery");
    gallery->setTitleColor(Qt::white);
    connect(gallery, &Button::clicked, this, [this] {
        if (auto screen = Storyboard::named("Main").instantiateViewController("GalleryController"))
            present(screen, true);
    });
}

} // namespace duet::app
