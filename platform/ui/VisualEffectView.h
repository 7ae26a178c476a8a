#pragma once

#include <QImage>
#include <QWidget>

namespace duet {

enum class BlurStyle { ExtraLight, Light, Regular, Dark };

// Frosted glass: shows what lies beneath it in its parent, blurred with the imaging
// engine's Gaussian blur and washed with the style's tint. The blurred picture is made
// once per size and kept; call setNeedsUpdate() when what lies beneath has changed.
class VisualEffectView : public QWidget {
    Q_OBJECT
public:
    explicit VisualEffectView(QWidget* parent = nullptr, BlurStyle style = BlurStyle::Regular);

    BlurStyle style() const { return style_; }
    void setStyle(BlurStyle style);
    void setNeedsUpdate();

    // Blur strength in points.
    static constexpr double blurRadius = 12;
    static QColor tint(BlurStyle style);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    QImage captureBeneath();

    BlurStyle style_;
    QImage blurred_;
    bool capturing_ = false;
};

} // namespace duet
