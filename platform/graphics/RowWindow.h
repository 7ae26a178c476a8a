#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Bitmap.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace duet {

// A picture read top to bottom a few rows at a time (a decoder's rows), of which a window of
// rows is held as a band of the whole picture (Bitmap::band): as the window moves down, the
// rows it keeps are kept, the new ones read, and rows no window holds are read past. So a
// band of a result that needs a range of the picture's rows gets them without the picture
// ever being held whole.
class RowWindow {
public:
    // Reads the next `count` rows of RGBA into rows[0...count - 1] (4 x width bytes each).
    using Reader = std::function<Status(uint8_t* const* rows, int count)>;

    RowWindow(int width, int height, Reader read);

    // The rows [first, end) of the picture, held to its rows; first and end may only grow
    // from one call to the next. A band no longer in the window stays valid for whoever still
    // holds it.
    Result<std::shared_ptr<const Bitmap>> hold(int first, int end);

private:
    Status readInto(Bitmap& band, int first, int end);
    Status skipTo(int row);

    int width_, height_;
    Reader read_;
    int nextRow_ = 0; // the first row not read yet
    std::shared_ptr<const Bitmap> held_;
};

} // namespace duet
