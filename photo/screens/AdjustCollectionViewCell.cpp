/*
 * Lays out an adjustment cell 80 wide by passing the base class two rectangles: a 30 by 30 icon
 * centred at x 25, and a name strip from y 40 down.
 */
#include "photo/screens/AdjustCollectionViewCell.h"

#include "platform/ui/ImageView.h"

namespace duet {

namespace {
constexpr int kIcon = 30;
} // namespace

AdjustCollectionViewCell::AdjustCollectionViewCell(QWidget* parent)
    : ToolCollectionViewCell(QRect((width - kIcon) / 2, 6, kIcon, kIcon),
                             QRect(0, kIcon + 10, width, height - kIcon - 10), parent) {
    ShowImage->setContentMode(ContentMode::AspectFit);
}

} // namespace duet
