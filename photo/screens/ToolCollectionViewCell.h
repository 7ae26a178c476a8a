#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <QRect>

namespace duet {

class ImageView;
class Label;

// What the blend, filter and adjust cells share: a picture and the tool's name beneath it,
// placed where each cell's size wants them.
class ToolCollectionViewCell : public CollectionViewCell {
    Q_OBJECT
public:
    ToolCollectionViewCell(QRect picture, QRect name, QWidget* parent = nullptr);

    ImageView* ShowImage;
    Label* blendNamesList;

    // The red ring of the chosen row, or none.
    void setChosen(bool chosen);
    // The ring around the picture (a picture would cover a border of its own).
    QWidget* ring() const { return ring_; }
    void prepareForReuse() override;

private:
    QWidget* ring_;
};

} // namespace duet
