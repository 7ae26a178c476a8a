#pragma once

#include "platform/ui/ViewController.h"

namespace duet {
class InterstitialAd;
}

namespace duet {
class InterstitialAd;
}

namespace duet::app {

// Every platform view and component on one screen, for a look and for tests: image views
// in their content modes, labels, buttons, a slider, a segmented control, gestures,
// buttons that open an alert, an action sheet, a toast, the progress overlay and a sheet,
// and a strip of stock photos in a horizontal collection view.
class GalleryController : public duet::ViewController {
    Q_OBJECT
public:
    GalleryController() : duet::ViewController("GalleryController") {}

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewWillTransitionToSize(QSizeF size) override;

private:
    void showAlert();
    void showActionSheet();
    void showProgress();
    void showSheet();
    void showShareSheet();
    void showPicker();
    void showCrop();
    void showMovie();
    void showFullScreenAd();
    void loadBanner(double viewWidth);
    void connectGestures();
    void connectPhotoStrip();

    std::shared_ptr<InterstitialAd> fullScreenAd_;
};

} // namespace duet::app
