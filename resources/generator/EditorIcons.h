#pragma once

#include "platform/graphics/Bitmap.h"

#include <string>
#include <vector>

namespace duet::resgen {

// The photo editor's pictures: the four tool icons and the eight adjustment icons, each
// plain (grey) and selected (the editor's violet), the replace strip's empty-slot picture
// "ic_addimage" and the close mark "ic_close". Flat glyphs from signed distances at the
// 96-pixel design size, like the app's other icons.
class EditorIcons {
public:
    // Every file name (without ".png") this draws.
    static const std::vector<std::string>& names();
    // The picture of that name; an empty bitmap for a name not in names().
    static Bitmap render(const std::string& name, int size = 96);
};

} // namespace duet::resgen
