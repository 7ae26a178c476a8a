#include "platform/graphics/RowWindow.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace duet {

RowWindow::RowWindow(int width, int height, Reader read)
    : width_(width), height_(height), read_(std::move(read)) {}

Status RowWindow::skipTo(int row) {
    // A few rows a read, into one scratch row: a reader that renders a look over the reach of
    // the rows asked for pays that reach once a read.
    constexpr int kRowsAtOnce = 64;
    std::vector<uint8_t> scratch(size_t(width_) * 4);
    std::vector<uint8_t*> rows(kRowsAtOnce, scratch.data());
    while (nextRow_ < row) {
        const int count = std::min(kRowsAtOnce, row - nextRow_);
        if (Status s = read_(rows.data(), count); !s) return s;
        nextRow_ += count;
    }
    return success();
}

Status RowWindow::readInto(Bitmap& band, int first, int end) {
    if (Status s = skipTo(first); !s) return s;
    const int from = std::max(first, nextRow_);
    if (from >= end) return success();
    std::vector<uint8_t*> rows;
    for (int y = from; y < end; ++y)
        rows.push_back(band.row(y));
    if (Status s = read_(rows.data(), int(rows.size())); !s) return s;
    nextRow_ = end;
    return success();
}

Result<std::shared_ptr<const Bitmap>> RowWindow::hold(int first, int end) {
    first = std::clamp(first, 0, height_);
    end = std::clamp(end, first, height_);
    if (held_ && held_->firstRow() == first && held_->firstRow() + held_->rowCount() == end)
        return held_;
    if (first == end) return Error{"RowWindow", 1, "an empty window of rows"};
    Bitmap band = Bitmap::band(width_, height_, first, end - first);
    if (held_) {
        const int keepFrom = std::max(first, held_->firstRow());
        const int keepEnd = std::min(end, held_->firstRow() + held_->rowCount());
        for (int y = keepFrom; y < keepEnd; ++y)
            std::memcpy(band.row(y), held_->row(y), size_t(width_) * 4);
    }
    if (Status s = readInto(band, first, end); !s) return s.error();
    held_ = std::make_shared<const Bitmap>(std::move(band));
    return held_;
}

} // namespace duet
