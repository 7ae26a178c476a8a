#include "platform/ui/Button.h"

#include "platform/ui/ImageConversion.h"
#include "platform/ui/ImageView.h"

#include <QFocusEvent>
#include <QPainter>

namespace duet {

Button::Button(QWidget* parent) : QAbstractButton(parent), titleColor_(0, 98, 204) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void Button::setTitle(const QString& title) {
    setText(title);
    if (!title.isEmpty()) setAccessibleName(title);
    update();
}

void Button::setTitleColor(QColor color) {
    titleColor_ = color;
    update();
}

void Button::setImage(ImagePtr image) {
    image_ = std::move(image);
    update();
}

void Button::setSelectedImage(ImagePtr image) {
    selectedImage_ = std::move(image);
    update();
}

void Button::setSelected(bool selected) {
    // Selection is the screen's to set; taps do not toggle it.
    selected_ = selected;
    update();
}

QSize Button::sizeHint() const {
    const QSize text = fontMetrics().size(0, this->text()) + QSize(16, 8);
    if (!image_) return text;
    return text.expandedTo(QSize(int(image_->size().width), int(image_->size().height)));
}

void Button::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!isEnabled())
        painter.setOpacity(0.4);
    else if (isDown())
        painter.setOpacity(0.6);
    const ImagePtr& shown = selected_ && selectedImage_ ? selectedImage_ : image_;
    if (shown) {
        const QImage picture = toQImage(shown);
        const QRectF target =
            ImageView::placement(QSizeF(shown->size().width, shown->size().height), QRectF(rect()),
                                 ContentMode::AspectFit);
        painter.drawImage(target, picture);
    }
    if (!text().isEmpty()) {
        painter.setPen(titleColor_);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text());
    }
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setOpacity(1);
        painter.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace duet
