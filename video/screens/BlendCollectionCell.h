#pragma once

#include "platform/ui/CollectionViewCell.h"

namespace duet {

class ImageView;
class Label;

// A look of the editor's look strip: its thumbnail on the sample photo over its name.
class BlendCollectionCell : public CollectionViewCell {
    Q_OBJECT
public:
    static constexpr const char* reuseIdentifier = "BlendCell";

    explicit BlendCollectionCell(QWidget* parent = nullptr);

    Label* titleLbl() const { return titleLbl_; }
    ImageView* thumbImageView() const { return thumbImageView_; }
    void prepareForReuse() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Label* titleLbl_;
    ImageView* thumbImageView_;
};

} // namespace duet
