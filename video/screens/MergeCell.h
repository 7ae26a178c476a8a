#pragma once

#include "platform/ui/CollectionViewCell.h"

namespace duet {

class ImageView;
class Label;

// A clip of the merge tool: its first frame, titled "Video N" by its place in the row.
class MergeCell : public CollectionViewCell {
    Q_OBJECT
public:
    static constexpr const char* reuseIdentifier = "Merge";

    explicit MergeCell(QWidget* parent = nullptr);

    ImageView* imageView() const { return imageView_; }
    Label* titleLbl() const { return titleLbl_; }
    void prepareForReuse() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ImageView* imageView_;
    Label* titleLbl_;
};

} // namespace duet
