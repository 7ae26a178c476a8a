#include "export/screens/SavingTypeCell.h"

#include "export/screens/CellOutlet.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"

namespace duet {

SavingTypeCell::SavingTypeCell(QWidget* parent) : CollectionViewCell(parent) {
    setContentView(InterfaceFile::load("SavingTypeCell"));
    suggestedLbl = cellOutlet<Label>(*this, "suggestedLbl");
    savingImageName = cellOutlet<ImageView>(*this, "savingImageName");
    infolbl = cellOutlet<Label>(*this, "infolbl");
    saveformatnameLbl = cellOutlet<Label>(*this, "saveformatnameLbl");
    selectbtn = cellOutlet<ImageView>(*this, "selectbtn");
    // Laid out at once, so the badge's own height is known when a row is configured.
    resize(390, 60);
    AnchorLayout::layoutIfNeeded(contentView());
}

} // namespace duet
