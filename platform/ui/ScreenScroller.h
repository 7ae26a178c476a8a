#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace duet {

// Keeps a screen's content whole in a window shorter than it (a sheet in a landscape
// window): the screen's view grows to hold the content with room above it, and the wheel,
// or a control that takes the focus below the window's edge, scrolls the view. In a window
// tall enough nothing changes.
class ScreenScroller : public QObject {
    Q_OBJECT
public:
    // `content` is a child of `screen`; `above` the points of the screen kept above it.
    static ScreenScroller* keepWhole(QWidget* screen, QWidget* content, double above);

    double offset() const { return offset_; }
    void scrollTo(double offset);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ScreenScroller(QWidget* screen, QWidget* content, double above);
    void updateMinimum();
    void reveal(QWidget* focused);
    double room() const;

    QWidget* screen_;
    QPointer<QWidget> content_;
    double above_;
    double offset_ = 0;
};

} // namespace duet
