#pragma once

#include "app/Photo.h"
#include "platform/ui/CollectionViewCell.h"

namespace duet {
class ImageView;
} // namespace duet

namespace duet::app {

// A cell of the home grid: the picture filling a rounded tile, a play mark for movies, and
// the stock photo it shows.
class PhotoColllectionCell : public CollectionViewCell {
    Q_OBJECT
public:
    explicit PhotoColllectionCell(QWidget* parent = nullptr);

    ImageView* imageView;
    ImageView* playImageView;
    Photo unsplashphoto;

    void prepareForReuse() override;
    void setSelected(bool selected) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace duet::app
