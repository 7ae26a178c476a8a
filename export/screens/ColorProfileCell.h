#pragma once

#include "platform/ui/CollectionViewCell.h"

namespace duet {

class ImageView;
class Label;

// A row of the profile chooser, laid out in the interface file "ColorProfileCell".
class ColorProfileCell : public CollectionViewCell {
    Q_OBJECT
public:
    static constexpr const char* reuseIdentifier = "ColorProfileCell";

    explicit ColorProfileCell(QWidget* parent = nullptr);

    ImageView* doneImgView;
    Label* profileLbl;
};

} // namespace duet
