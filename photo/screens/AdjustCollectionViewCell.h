#pragma once

#include "photo/screens/ToolCollectionViewCell.h"

namespace duet {

// A cell of the adjustment list: the adjustment's icon over its name.
class AdjustCollectionViewCell : public ToolCollectionViewCell {
    Q_OBJECT
public:
    static constexpr const char* reuseIdentifier = "Adjustcell";
    static constexpr int width = 80, height = 60;

    explicit AdjustCollectionViewCell(QWidget* parent = nullptr);
};

} // namespace duet
