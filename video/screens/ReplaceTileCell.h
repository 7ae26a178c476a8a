#pragma once

#include "platform/ui/CollectionViewCell.h"

namespace duet {

class ImageView;

// A tile of the replace tool: a clip's picture with a close mark in its corner; tapping it
// hands that clip's slot back to the home screen.
class ReplaceTileCell : public CollectionViewCell {
    Q_OBJECT
public:
    static constexpr const char* reuseIdentifier = "replaceCell";

    explicit ReplaceTileCell(QWidget* parent = nullptr);

    ImageView* ShowImage() const { return showImage_; }
    ImageView* CloseOutlet() const { return closeOutlet_; }
    void prepareForReuse() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ImageView* showImage_;
    ImageView* closeOutlet_;
};

} // namespace duet
