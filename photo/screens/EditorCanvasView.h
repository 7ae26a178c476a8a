#pragma once

#include "platform/graphics/Image.h"

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <map>
#include <memory>

class QPainter;

namespace duet {

class EditorCanvas;
class Layer;
class MixedPicture;

// The editor's canvas on screen (Backgroundview2images): paints the canvas model's layer
// stack, the background layer with the foreground inside it, as the capture draws it. A
// layer's picture is converted to the painter's format once it is painted a second time
// and kept, so a pan or pinch frame only composes two ready pictures and never renders a
// filter again, while a slider frame draws its new picture without a conversion pass (a
// blend slider's mix is mixed straight in the painter's format).
class EditorCanvasView : public QWidget {
    Q_OBJECT
public:
    explicit EditorCanvasView(QWidget* parent = nullptr);

    void setCanvas(std::shared_ptr<EditorCanvas> canvas);
    const std::shared_ptr<EditorCanvas>& canvas() const { return canvas_; }

    // Shown points per composed point: a window of another size than the device's shows
    // the composed canvas scaled (1 by default).
    void setScale(double scale);
    double scale() const { return scale_; }

    // Paints the layers into `painter`, whose user space is the composed canvas's points.
    void paintLayers(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintLayer(QPainter& painter, const Layer& layer);
    void paintContents(QPainter& painter, const Layer& layer);
    const QImage& pictureOf(const Layer& layer);
    // The off-screen picture a faded layer and its children are composed in, cleared unless
    // the layer's picture covers it.
    QImage& groupBuffer(const QPainter& painter, const Layer& layer, bool covered);
    // Whether the layer's opaque picture covers the whole of its group buffer.
    bool coversItsGroup(const Layer& layer, const QPainter& painter);
    // Whether the layer's picture has no transparent pixel, found once per picture.
    bool isOpaque(const Layer& layer);
    // The part of the layer, in its own points, that its opaque children hide completely.
    QRegion coveredByChildren(const Layer& layer);

    // The two ends of a mixed picture in the painter's format, kept while the slider moves.
    struct MixEnds {
        ImagePtr at0, at1;
        QImage screen0, screen1;
        bool opaque = false;
    };
    struct Converted {
        ImagePtr source;
        QImage picture;
        bool converted = false;
        ImagePtr opaqueOf; // the picture `opaque` was found for
        bool opaque = false;
        MixEnds ends;
        unsigned usedIn = 0; // the paint that last asked for the picture
    };
    // Mixes a MixedPicture layer's picture from its ends in the painter's format; false
    // for any other picture.
    bool mixOnScreen(Converted& entry);
    MixEnds& endsOf(Converted& entry, const MixedPicture& mixed);
    // Draws a MixedPicture layer's picture from its ends straight onto the surface; false
    // for any other picture, or where that cannot be done.
    bool drawMixed(QPainter& painter, const Layer& layer);
    // Moves the painter into the layer's own coordinates.
    static void enterLayer(QPainter& painter, const Layer& layer);
    // Paints the layer's opaque picture and its one child stretched over it in one pass;
    // false, painting nothing, where that cannot be done.
    bool paintWithChildOver(QPainter& painter, const Layer& layer);
    std::shared_ptr<EditorCanvas> canvas_;
    std::map<const Layer*, Converted> pictures_;
    QImage group_;
    unsigned paints_ = 0;
    double scale_ = 1;
};

} // namespace duet
