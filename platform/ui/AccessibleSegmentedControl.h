#pragma once

#include "platform/ui/AccessibleView.h"

#include <vector>

namespace duet {

class SegmentedControl;

// A segmented control is a tab list whose tabs are its segments (AccessibleSegment), so a
// person with a screen reader can hear and choose each one.
class AccessibleSegmentedControl : public AccessibleView {
public:
    explicit AccessibleSegmentedControl(SegmentedControl* control);
    ~AccessibleSegmentedControl() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    SegmentedControl* control() const;

    // Made on first question and kept, so each segment keeps its identity on the bus.
    mutable std::vector<QAccessible::Id> segments_;
};

} // namespace duet
