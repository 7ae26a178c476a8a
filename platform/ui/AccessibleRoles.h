#pragma once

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

} // namespace duet
