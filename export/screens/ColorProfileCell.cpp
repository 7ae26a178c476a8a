/*
 * Builds a profile row from its interface file; the content view must be set first, because
 * cellOutlet searches it for the widgets.
 */
#include "export/screens/ColorProfileCell.h"

#include "export/screens/CellOutlet.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"

namespace duet {

ColorProfileCell::ColorProfileCell(QWidget* parent) : CollectionViewCell(parent) {
    setContentView(InterfaceFile::load("ColorProfileCell"));
    doneImgView = cellOutlet<ImageView>(*this, "doneImgView");
    profileLbl = cellOutlet<Label>(*this, "profileLbl");
}

} // namespace duet
