#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace duet {

// Keeps a screen's content whole in a window shorter than it (a sheet in a landscape
// window): the screen's view grows to hold the content with room above it, and the wheel,
// or a control that takes the focus below the window's edge, scrolls the view. In a window
// tall enough nothing changes. A screen whose parts all stretch (the home screen) may ask
// for a height of its own instead.
class ScreenScroller : public QObject {
    Q_OBJECT
public:
    // `content` is a child of `screen`; `above` the points of the screen kept above it.
    static ScreenScroller* keepWhole(QWidget* screen, QWidget* content, double above);
    // The screen is never laid out shorter than `height` points (0: as short as its window).
    static ScreenScroller* keepAtLeast(QWidget* screen, double height);
    void setLeastHeight(double height);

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
    bool followsContent_;
    // Above the content, or the whole height without one.
    double above_;
    double offset_ = 0;
};

} // namespace duet
