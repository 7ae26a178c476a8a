#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/ViewController.h"

#include <QRect>
#include <functional>

namespace duet::app {

// The gallery's try-out of the crop-rectangle view: the picture under a crop frame, a row
// of shapes (free, square, 4:3, 16:9) and Done, which reports the rectangle in pixels.
class GalleryCropController : public duet::ViewController {
    Q_OBJECT
public:
    explicit GalleryCropController(ImagePtr picture);

    std::function<void(QRect)> onDone;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    ImagePtr picture_;
};

} // namespace duet::app
