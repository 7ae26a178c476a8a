#pragma once

class QWidget;

namespace duet {

// Keeps the keyboard inside the screen on top. A screen that another covers (fully or
// over its context) keeps its widgets, but Tab, Shift+Tab and the keys of a focused widget
// must not reach them: the window walks its focus chain within the scope alone, and a
// presentation moves the focus into the new screen and gives it back when it closes.
namespace FocusScope {

// The widget the keyboard is kept in for this window: the progress overlay while it
// shows, else the top-most screen's view; null when the window has no screen.
QWidget* of(QWidget* window);

// Moves the focus to the next (or previous) widget inside `scope` that takes Tab focus,
// wrapping round; false when there is none.
bool step(QWidget* scope, bool next);

// Gives `scope` the focus unless a widget inside it has it already.
void enter(QWidget* scope);

// True when a widget can take the focus by Tab inside `scope`.
bool takesTabFocus(const QWidget* widget, const QWidget* scope);

} // namespace FocusScope

} // namespace duet
