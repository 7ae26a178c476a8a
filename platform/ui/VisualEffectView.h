#pragma once

#include <QImage>
#include <QWidget>

namespace duet {

enum class BlurStyle { ExtraLight, Light, Regular, Dark };

// Frosted glass: shows what lies beneath it in its parent, blurred with the imaging
// engine's Gaussian blur and washed with the style's tint. The blurred picture is made
// when the view is shown, moved or resized, and kept; call setNeedsUpdate() when what lies
// beneath has changed.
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
    void showEvent(QShowEvent* event) override;

private:
    const QImage& tinted();
    QImage captureBeneath();
    void refresh();

    BlurStyle style_;
    QImage blurred_;
    // The blurred picture with the tint laid over it, in the window's format: what a paint
    // copies, made once per blur and style rather than blended and converted every frame.
    QImage tinted_;
    bool capturing_ = false;
    bool refreshPending_ = false;
};

} // namespace duet
