#pragma once

#include "platform/ui/CollectionViewCell.h"

namespace duet {
class ImageView;
class Label;
} // namespace duet

namespace duet::app {

// A cell of the gallery's photo strip: a rounded picture with its title beneath; a blue
// ring around the picture marks the selected cell.
class GalleryPhotoCell : public CollectionViewCell {
    Q_OBJECT
public:
    static constexpr double pictureSide = 80;
    static constexpr double titleHeight = 20;

    explicit GalleryPhotoCell(QWidget* parent = nullptr);

    void configure(const std::string& pictureName, const QString& title);
    void setSelected(bool selected) override;
    void prepareForReuse() override;

private:
    // Behind the picture: a view paints its border beneath its own content, and the
    // picture fills its view, so the ring is a view of its own around it.
    QWidget* ring_;
    ImageView* picture_;
    Label* title_;
};

} // namespace duet::app
