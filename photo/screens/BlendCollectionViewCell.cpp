/*
 * Gives the base cell a 70 by 70 picture with a name strip 21 high, 2 below it.
 */
#include "photo/screens/BlendCollectionViewCell.h"

namespace duet {

BlendCollectionViewCell::BlendCollectionViewCell(QWidget* parent)
    : ToolCollectionViewCell(QRect(0, 0, width, width),
                             QRect(0, width + 2, width, height - width - 2), parent) {}

} // namespace duet
