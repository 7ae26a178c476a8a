/*
 * Lets the user choose a rectangle on a picture and hands it back in image pixels. loadView builds
 * and names the views, and viewDidLoad finds them by those names, fills them and connects them.
 * Done reports through onDone after the screen has closed, while Cancel closes it without a
 * report.
 */
#include "app/screens/GalleryCropController.h"

#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/CropRectView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewLayer.h"

namespace duet::app {

namespace {
// Indexed by segment, so the order must match the titles in viewDidLoad; no value means a free
// shape, and index 2 is 4:3, about 1.33.
const std::optional<double> shapes[] = {std::nullopt, 1.0, 4.0 / 3, 16.0 / 9};
}

GalleryCropController::GalleryCropController(ImagePtr picture) : picture_(std::move(picture)) {}

QWidget* GalleryCropController::loadView() {
    auto* root = new QWidget;
    ViewLayer::of(root).setBackgroundColor(QColor(28, 28, 30));
    auto* crop = new CropRectView(root);
    crop->setObjectName("cropView");
    // The lower 110 points hold the controls: the shape row reaches 62 + 32 = 94, leaving a gap of
    // 16 under the picture.
    AnchorLayout::anchor(crop, "left=0; right=0; top=safe+8; bottom=safe+110", "crop");
    auto* shapeControl = new SegmentedControl(root);
    shapeControl->setObjectName("shapeControl");
    shapeControl->setAccessibleName("Shape");
    AnchorLayout::anchor(shapeControl, "left=20; right=20; bottom=safe+62; height=32", "crop");
    auto* cancel = new Button(root);
    cancel->setObjectName("cancelButton");
    cancel->setTitle("Cancel");
    cancel->setTitleColor(Qt::white);
    AnchorLayout::anchor(cancel, "left=20; bottom=safe+12; width=100; height=40", "crop");
    auto* done = new Button(root);
    done->setObjectName("doneButton");
    done->setTitle("Done");
    done->setTitleColor(QColor(255, 214, 10));
    AnchorLayout::anchor(done, "right=20; bottom=safe+12; width=100; height=40", "crop");
    return root;
}

void GalleryCropController::viewDidLoad() {
    auto* crop = outlet<CropRectView>("cropView");
    crop->setImage(picture_);
    auto* shape = outlet<SegmentedControl>("shapeControl");
    shape->setTitles({"Free", "Square", "4:3", "16:9"});
    shape->selectedTintColor = QColor(99, 99, 102);
    QPalette p = shape->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    shape->setPalette(p);
    connect(shape, &SegmentedControl::valueChanged, this,
            [crop](int i) { crop->setAspectRatio(shapes[i]); });
    connect(outlet<Button>("cancelButton"), &Button::clicked, this, [this] { dismiss(true); });
    connect(outlet<Button>("doneButton"), &Button::clicked, this, [this, crop] {
        // Read before dismissing, while the crop view is sure to exist, and carried into the
        // completion by value.
        const QRect chosen = crop->cropRectInImagePixels();
        dismiss(true, [this, chosen] {
            // onDone is optional, and calling an empty std::function would throw.
            if (onDone) onDone(chosen);
        });
    });
}

} // namespace duet::app
