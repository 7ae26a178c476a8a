#pragma once

#include "photo/screens/ToolCollectionViewCell.h"

namespace duet {

// A cell of the image filter list: the model picture as the row renders it, with the row's name.
class FilterCollectionViewCell : public ToolCollectionViewCell {
    Q_OBJECT
public:
    static constexpr const char* reuseIdentifier = "Filtercell";
    static constexpr int width = 70, height = 93;

    explicit FilterCollectionViewCell(QWidget* parent = nullptr);
};

} // namespace duet
