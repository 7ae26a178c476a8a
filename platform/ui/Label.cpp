/*
 * Shows text in a design font that can be shrunk to fit the label. Changes of text, line count,
 * size, design font or shrink settings all end in fitFont, which starts again from the design font
 * rather than the one shown, so text can grow back when there is room.
 */
#include "platform/ui/Label.h"

#include <QFontInfo>
#include <QFontMetricsF>

namespace duet {

Label::Label(QWidget* parent) : QLabel(parent) {}

void Label::setText(const QString& text) {
    QLabel::setText(text);
    setAccessibleName(text);
    fitFont();
}

void Label::setNumberOfLines(int lines) {
    // Negative counts become 0, meaning no limit; every count but 1 turns wrapping on.
    lines_ = std::max(0, lines);
    setWordWrap(lines_ != 1);
    fitFont();
}

void Label::setTextColor(QColor color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts, double minimumScale) {
    adjusts_ = adjusts;
    minimumScale_ = std::clamp(minimumScale, 0.05, 1.0);
    fitFont();
}

double Label::shownPointSize() const {
    // A font sized in points reports a pixel size of -1, so QFontInfo supplies the resolved one.
    return font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize();
}

void Label::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fitFont();
}

// Shrinks in half-point steps from the design size until the text fits the width (one
// line) or the box (several lines), never below the minimum scale. Sizes are in pixels,
// which are the window's points.
void Label::fitFont() {
    // Without setDesignFont, the font in use at the first fit becomes the design font.
    if (!designFontSet_) {
        designFont_ = font();
        designFontSet_ = true;
    }
    if (!adjusts_ || width() <= 0) {
        if (font() != designFont_) QLabel::setFont(designFont_);
        return;
    }
    QFont f = designFont_;
    const double designSize =
        designFont_.pixelSize() > 0 ? designFont_.pixelSize() : QFontInfo(designFont_).pixelSize();
    // With a design size of 20 and a scale of 0.5 this tries 20 down to 10, keeping the first that
    // fits or else the last tried.
    for (double size = designSize; size >= designSize * minimumScale_; size -= 0.5) {
        f.setPixelSize(int(size));
        const QFontMetricsF metrics(f);
        // The height of 1e6 leaves wrapped text unbounded, so its real height can be compared with
        // the box.
        const QRectF need = lines_ == 1
                                ? QRectF(0, 0, metrics.horizontalAdvance(text()), metrics.height())
                                : metrics.boundingRect(QRectF(0, 0, width(), 1e6),
                                                       Qt::TextWordWrap | int(alignment()), text());
        if (need.width() <= width() && need.height() <= height()) break;
    }
    if (f != font()) QLabel::setFont(f);
}

void Label::setDesignFont(const QFont& font) {
    designFont_ = font;
    designFontSet_ = true;
    QLabel::setFont(font);
    fitFont();
}

} // namespace duet
