#include "platform/ui/Button.h"

#include "platform/ui/FocusRing.h"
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
    // An empty title leaves the accessible name alone, so a button with only a picture keeps the
    // name it was given.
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

void Button::setRingsFocus(bool rings) {
    ringsFocus_ = rings;
    placeRing();
    update();
}

bool Button::showsKeyboardFocus() const {
    return hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

// The ring stands in the parent, just outside the frame (within the parent's room), so a
// picture's own border stays seen inside it.
void Button::placeRing() {
    const bool shown = ringsFocus_ && parentWidget() && isVisible() && showsKeyboardFocus();
    if (!shown) {
        if (ring_) ring_->surround({});
        return;
    }
    if (!ring_) ring_ = new FocusRing(parentWidget());
    const int outset = FocusRing::width;
    ring_->surround(
        geometry().adjusted(-outset, -outset, outset, outset).intersected(parentWidget()->rect()));
}

bool Button::event(QEvent* event) {
    const bool handled = QAbstractButton::event(event);
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        placeRing();
        break;
    default:
        break;
    }
    return handled;
}

QSize Button::sizeHint() const {
    // The padding belongs to the title, and a picture can only enlarge the hint: a 40 by 20 title
    // gives 56 by 28, and with a 44 by 44 picture 56 by 44.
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
    if (!ringsFocus_ && showsKeyboardFocus()) {
        painter.setOpacity(1);
        painter.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace duet
