#pragma once

#include "platform/ui/CollectionViewCell.h"

namespace duet {

class Button;
class ImageView;

// A cell of the replace strip: one of the two photos with its close mark, or the add cell.
class ImageEffectCollectionViewCell : public CollectionViewCell {
    Q_OBJECT
public:
    static constexpr const char* reuseIdentifier = "cell";
    static constexpr int side = 60;

    explicit ImageEffectCollectionViewCell(QWidget* parent = nullptr);

    ImageView* ShowImage;
    Button* CloseOutlet;

    void prepareForReuse() override;
};

} // namespace duet
