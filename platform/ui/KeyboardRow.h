#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

namespace duet {

class Button;
class FocusRing;
class ScrollView;

// Makes a strip of buttons in a scroll view one stop of the Tab order, as a list is: the
// buttons leave the Tab order (a click still presses them), the arrow keys move a focus
// ring from button to button and keep it in view, and Enter or Space press the ringed
// one. The row belongs to the scroll view.
class KeyboardRow : public QObject {
    Q_OBJECT
public:
    KeyboardRow(ScrollView* strip, std::vector<Button*> buttons);

    int current() const { return current_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void move(int step);
    void press();
    void showRing();

    ScrollView* strip_;
    std::vector<QPointer<Button>> buttons_;
    FocusRing* ring_;
    int current_ = 0;
};

} // namespace duet
