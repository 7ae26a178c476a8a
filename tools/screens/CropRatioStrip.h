#pragma once

#include <functional>

class QWidget;

namespace duet {

class CollectionView;

// The ratio strip both crop screens show: the seven ratio icons, the row stored under
// "Index" pressed, 150-point icons on a tablet and 70-point ones on a phone, spread evenly
// across the screen's width.
class CropRatioStrip {
public:
    // Sets up `strip` for the screen whose view is `screenView`. `configured` runs after
    // each cell is set up, `selected` when a row is tapped.
    static void connect(CollectionView& strip, QWidget* screenView,
                        std::function<void()> configured, std::function<void(int row)> selected);
    // Shows the row's icon pressed at once, before the strip reloads.
    static void press(CollectionView& strip, int row);
    // The row stored under "Index"; a missing or unknown one reads as the first.
    static int storedRow();
};

} // namespace duet
