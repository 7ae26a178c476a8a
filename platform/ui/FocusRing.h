#pragma once

#include <QColor>
#include <QWidget>

namespace duet {

// The outline that shows which item of a list the keyboard is on: a frame drawn over the
// item, above its siblings, that lets every click through to what lies beneath.
class FocusRing : public QWidget {
    Q_OBJECT
public:
    explicit FocusRing(QWidget* parent);

    // Outlines `frame` (in the parent's coordinates), or hides when it is empty.
    void surround(const QRect& frame);

    static QColor color() { return QColor(0x00, 0x7a, 0xff); }
    static constexpr int width = 3;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace duet
