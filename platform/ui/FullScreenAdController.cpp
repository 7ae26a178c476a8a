/*
 * Builds a black full-window view with the ad's picture and a close button, and takes it down
 * again. A tap on the picture passes the creative's link to the URL opener and leaves the ad up.
 * The button and the Escape key both end in close(), which runs onClose from the dismissal's
 * completion.
 */
#include "platform/ui/FullScreenAdController.h"

#include "platform/base/Console.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewLayer.h"

namespace duet {

FullScreenAdController::FullScreenAdController(HouseAdCreative creative)
    : creative_(std::move(creative)) {
    modalPresentationStyle = ModalPresentationStyle::FullScreen;
    modalTransitionStyle = ModalTransitionStyle::CrossDissolve;
}

QWidget* FullScreenAdController::loadView() {
    auto* root = new QWidget;
    ViewLayer::of(root).setBackgroundColor(Qt::black);
    auto* picture = new ImageView(root);
    picture->setObjectName("adImageView");
    picture->setContentMode(ContentMode::AspectFit);
    picture->setImage(creative_.image);
    picture->setCursor(Qt::PointingHandCursor);
    picture->setAccessibleName(
        QString::fromStdString("Ad: " + creative_.app.name + ", " + creative_.app.tagline));
    picture->setAccessibleDescription("adImageView");
    AnchorLayout::anchor(picture, "left=0; right=0; top=0; bottom=0", "full-screen ad");
    // The recogniser belongs to the picture, so nothing here has to delete it. Both lambdas hold
    // their own copy of the link and need neither the controller nor the view when the answer
    // comes.
    new TapGestureRecognizer(picture, [link = creative_.app.link](GestureRecognizer&) {
        UrlOpener::shared().open(link, [link](Status opened) {
            if (!opened)
                console().line("Could not open " + link + ": " + opened.error().description);
        });
    });
    // Made after the picture, since later siblings lie on top in Qt; made earlier, it would be
    // covered.
    auto* close = new Button(root);
    close->setObjectName("closeButton");
    close->setTitle(QStringLiteral("✕"));
    close->setAccessibleName("Close ad");
    close->setAccessibleDescription("closeButton");
    close->setTitleColor(Qt::white);
    ViewLayer::of(close).setBackgroundColor(QColor(0, 0, 0, 150));
    // Half of the 32-point side, which makes the button a circle.
    ViewLayer::of(close).setCornerRadius(16);
    AnchorLayout::anchor(close, "right=safe+12; top=safe+8; width=32; height=32", "full-screen ad");
    connect(close, &Button::clicked, this, [this] { this->close(); });
    return root;
}

void FullScreenAdController::close() {
    // While the ad is still coming in the dismissal would be refused and the ad would stay,
    // closed to every later press: the press is ignored instead.
    if (closing_ || isBeingPresented()) return;
    // closing_ is not cleared again, so onClose runs at most once per controller.
    closing_ = true;
    // Holds the controller until the completion has run, even if its presenter lets go of it
    // during the transition. This needs a controller owned by a shared_ptr.
    auto self = shared_from_this();
    dismiss(true, [self, this] {
        if (onClose) onClose();
    });
}

} // namespace duet
