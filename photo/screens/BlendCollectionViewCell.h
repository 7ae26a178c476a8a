#pragma once

#include "photo/screens/ToolCollectionViewCell.h"

namespace duet {

// A cell of the blend mode list: the model picture as the row renders it, with the row's name.
class BlendCollectionViewCell : public ToolCollectionViewCell {
    Q_OBJECT
public:
    static constexpr const char* reuseIdentifier = "Blendcell";
    static constexpr int width = 70, height = 93;

    explicit BlendCollectionViewCell(QWidget* parent = nullptr);
};

} // namespace duet
