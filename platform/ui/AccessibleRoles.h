#pragma once

#include <string>

class QWidget;

namespace duet {

// Tells the accessibility bus what our own views are (a picture is a graphic, a segmented
// control a group of tabs), where Qt would only see a generic widget, and gives every named
// view its description and spoken name before it is first shown (describeOutlet), whether
// an interface file or code made it. Idempotent.
void installAccessibleRoles();

// A named view's outlet name as its description and, unless it has one, a spoken name: its
// visible text, else its name in words. Views without a name are left alone.
void describeOutlet(QWidget* widget);

// One console line for each control of a freshly loaded screen that has no spoken name of
// its own, so a missing name is found, while the control says its outlet name in words.
void reportUnnamedControls(QWidget* view, const std::string& screen);

} // namespace duet
