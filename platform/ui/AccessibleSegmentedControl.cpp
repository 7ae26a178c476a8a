#include "platform/ui/AccessibleSegmentedControl.h"

#include "platform/ui/AccessibleSegment.h"
#include "platform/ui/SegmentedControl.h"

namespace duet {

AccessibleSegmentedControl::AccessibleSegmentedControl(SegmentedControl* control)
    : AccessibleView(control, QAccessible::PageTabList) {}

AccessibleSegmentedControl::~AccessibleSegmentedControl() {
    for (QAccessible::Id id : segments_)
        QAccessible::deleteAccessibleInterface(id);
}

SegmentedControl* AccessibleSegmentedControl::control() const {
    return static_cast<SegmentedControl*>(widget());
}

int AccessibleSegmentedControl::childCount() const {
    return int(control()->titles().size());
}

QAccessibleInterface* AccessibleSegmentedControl::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    while (int(segments_.size()) < childCount())
        segments_.push_back(QAccessible::registerAccessibleInterface(
            new AccessibleSegment(control(), int(segments_.size()))));
    return QAccessible::accessibleInterface(segments_[size_t(index)]);
}

int AccessibleSegmentedControl::indexOfChild(const QAccessibleInterface* child) const {
    for (int i = 0; i < childCount(); ++i)
        if (this->child(i) == child) return i;
    return -1;
}

QAccessibleInterface* AccessibleSegmentedControl::childAt(int x, int y) const {
    const QPoint local = control()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < childCount(); ++i)
        if (control()->segmentRect(i).contains(local)) return child(i);
    return nullptr;
}

} // namespace duet
