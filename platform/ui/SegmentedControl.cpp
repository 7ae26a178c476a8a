#include "platform/ui/SegmentedControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace duet {

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void SegmentedControl::setTitles(const QStringList& titles) {
    titles_ = titles;
    // Fewer titles can pull the selection back: index 2 becomes 1 when two titles remain. An empty
    // list gives index 0.
    selected_ = std::clamp(selected_, 0, std::max(0, int(titles_.size()) - 1));
    setAccessibleName(titles_.value(selected_));
    update();
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    if (index < 0 || index >= titles_.size()) return;
    selected_ = index;
    setAccessibleName(titles_.value(selected_));
    update();
}

void SegmentedControl::choose(int index) {
    if (index < 0 || index >= titles_.size() || index == selected_) return;
    setSelectedSegmentIndex(index);
    // Emitted after the index is stored, so a slot that reads selectedSegmentIndex() gets the new
    // value.
    emit valueChanged(index);
}

QSize SegmentedControl::sizeHint() const {
    return {int(titles_.size()) * 90, 32};
}

QRectF SegmentedControl::segmentRect(int index) const {
    // The division keeps fractions: 100 points over three titles gives 33.33 each, so the segments
    // fill the whole width.
    const double w = titles_.isEmpty() ? width() : double(width()) / titles_.size();
    return QRectF(index * w, 0, w, height());
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(track, QColor(118, 118, 128, 40));
    if (!titles_.isEmpty()) {
        QPainterPath thumb;
        thumb.addRoundedRect(segmentRect(selected_).adjusted(2, 2, -2, -2), 7, 7);
        p.fillPath(thumb, selectedTintColor);
    }
    for (int i = 0; i < titles_.size(); ++i) {
        QFont f = font();
        f.setBold(i == selected_);
        p.setFont(f);
        p.setPen(i == selected_ ? selectedTitleColor : titleColor);
        p.drawText(segmentRect(i), Qt::AlignCenter, titles_[i]);
    }
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        p.setPen(QPen(palette().highlight().color(), 1, Qt::DotLine));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent* event) {
    for (int i = 0; i < titles_.size(); ++i)
        if (segmentRect(i).contains(event->position())) choose(i);
}

void SegmentedControl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Left)
        choose(selected_ - 1);
    else if (event->key() == Qt::Key_Right)
        choose(selected_ + 1);
    else
        QWidget::keyPressEvent(event);
}

} // namespace duet
