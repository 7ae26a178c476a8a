#pragma once

#include "platform/graphics/Bitmap.h"

#include <functional>
#include <string>
#include <vector>

namespace duet::resgen {

// The video editor's glyphs: the replay triangle over the preview, the tool bar's blend,
// merge and replace tools, the replace tiles' close mark and the "pick again" tile. White
// (dark grey for the tools on the light tool bar) on transparent, drawn from signed distances at a
// 96-unit design size.
class VideoEditorIcons {
public:
    struct Icon {
        std::string name; // the resource name, without ".png"
        std::function<Bitmap(int size)> draw;
    };
    static const std::vector<Icon>& all();
};

} // namespace duet::resgen
