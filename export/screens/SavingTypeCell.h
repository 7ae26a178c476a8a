#pragma once

#include "platform/ui/CollectionViewCell.h"

namespace duet {

class ImageView;
class Label;

// A row of the format chooser, laid out in the interface file "SavingTypeCell": the format's
// icon, title and info text, the suggestion badge and the check mark of the current format.
class SavingTypeCell : public CollectionViewCell {
    Q_OBJECT
public:
    static constexpr const char* reuseIdentifier = "SavingTypeCell";

    explicit SavingTypeCell(QWidget* parent = nullptr);

    Label* suggestedLbl;
    ImageView* savingImageName;
    Label* infolbl;
    Label* saveformatnameLbl;
    ImageView* selectbtn;
};

} // namespace duet
