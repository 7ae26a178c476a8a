#pragma once

#include "platform/ui/CollectionViewCell.h"

namespace duet {

class ImageView;

// A cell of the crop ratio strip: the ratio's icon, filling the cell.
class CropCollectionCell : public CollectionViewCell {
    Q_OBJECT
public:
    static constexpr const char* reuseIdentifier = "Cell";

    explicit CropCollectionCell(QWidget* parent = nullptr);

    ImageView* cropImageView() const { return cropImageView_; }
    void prepareForReuse() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ImageView* cropImageView_;
};

} // namespace duet
