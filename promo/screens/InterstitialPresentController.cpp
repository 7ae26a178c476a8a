#include "promo/screens/InterstitialPresentController.h"

#include "platform/base/Console.h"
#include "platform/services/SpawnLauncher.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"

namespace duet {

void InterstitialPresentController::viewDidLoad() {
    auto* picture = outlet<ImageView>("interstitialImageView");
    picture->setImage(interstititalImage);
    new TapGestureRecognizer(picture, [this](GestureRecognizer&) { taponImageView(); });
    connect(outlet<Button>("cancelButton"), &Button::clicked, this, [this] { cancelClick(); });
}

// Only web links go out: the opener refuses any other scheme, and a missing or broken link
// leaves the screen as it is.
void InterstitialPresentController::taponImageView() {
    if (!appstoreLink) return;
    UrlOpener(launcher ? launcher : SpawnLauncher::shared())
        .open(*appstoreLink, [link = *appstoreLink](Status status) {
            if (!status)
                console().line("Could not open " + link + ": " + status.error().description);
        });
}

void InterstitialPresentController::cancelClick() {
    dismiss(true);
}

} // namespace duet
