#pragma once

namespace duet {

// Tells the accessibility bus what our own views are (a picture is a graphic, a segmented
// control a group of tabs), where Qt would only see a generic widget. Idempotent.
void installAccessibleRoles();

} // namespace duet
