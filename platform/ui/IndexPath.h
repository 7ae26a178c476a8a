#pragma once

namespace duet {

// An item's place in a collection view: its section and its position in that section.
// Screens speak of rows, so `row()` reads the same position.
struct IndexPath {
    int section = 0;
    int item = 0;

    int row() const { return item; }
    // Spelled out rather than defaulted with <=>: moc cannot read <compare>.
    bool operator==(const IndexPath& o) const { return section == o.section && item == o.item; }
    bool operator!=(const IndexPath& o) const { return !(*this == o); }
    bool operator<(const IndexPath& o) const {
        return section != o.section ? section < o.section : item < o.item;
    }
};

} // namespace duet
