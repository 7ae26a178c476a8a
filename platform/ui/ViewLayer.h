#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QRectF>

class QWidget;
class QPainter;
class QPainterPath;

namespace duet {

// Which corners a corner radius rounds.
enum class Corners { All, Top };

// The look every view shares, whatever widget it is: background colour, rounded corners
// (all or only the top two), a border, clipping of its children to the rounded shape,
// opacity, a drop shadow, a tag, and a transform (translation and scale about the centre)
// applied on top of the frame the layout gives it. It rides along as a hidden child
// object of the widget and paints the background and border beneath the widget's own
// content, so a plain QWidget from an interface file gets the same looks as our views.
class ViewLayer : public QObject {
    Q_OBJECT
public:
    // The widget's layer, made on first use.
    static ViewLayer& of(QWidget* widget);
    // The layer when one exists; nothing otherwise (for read-only queries).
    static const ViewLayer* find(const QWidget* widget);

    QColor backgroundColor() const { return background_; }
    void setBackgroundColor(QColor color);
    double cornerRadius() const { return radius_; }
    void setCornerRadius(double radius, Corners corners = Corners::All);
    Corners corners() const { return corners_; }
    double borderWidth() const { return borderWidth_; }
    QColor borderColor() const { return borderColor_; }
    void setBorder(double width, QColor color);
    bool clipsToBounds() const { return clips_; }
    void setClipsToBounds(bool clips);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    void setShadow(QColor color, QPointF offset, double radius);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // The frame the layout (or the interface file) gave the widget, in its parent's points.
    QRectF frame() const { return frame_; }
    void setFrame(const QRectF& frame);
    QPointF translation() const { return translation_; }
    QPointF scale() const { return scale_; }
    // Sets translation and scale; identity is (0,0) and (1,1).
    void setTransform(QPointF translation, QPointF scale = {1, 1});
    bool hasIdentityTransform() const;

    // The rounded outline in the widget's own coordinates.
    QRectF bounds() const;
    void paintBackground(QPainter& painter) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ViewLayer(QWidget* widget);
    void applyGeometry();
    void applyMask();
    void applyEffect();
    QWidget* widget() const;

    QColor background_ = Qt::transparent;
    double radius_ = 0;
    Corners corners_ = Corners::All;
    double borderWidth_ = 0;
    QColor borderColor_ = Qt::black;
    bool clips_ = false;
    double alpha_ = 1;
    QColor shadowColor_ = Qt::transparent;
    QPointF shadowOffset_;
    double shadowRadius_ = 0;
    int tag_ = 0;
    QRectF frame_;
    bool frameSet_ = false;
    QPointF translation_{0, 0};
    QPointF scale_{1, 1};
    bool applying_ = false;
};

// The path of a rectangle with the given corners rounded.
QPainterPath roundedPath(const QRectF& rect, double radius, Corners corners);

} // namespace duet
