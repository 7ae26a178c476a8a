#pragma once

#include <QPalette>

namespace duet {

// The phone's light look, whole: every colour role of every group. Our screens draw their
// own light backgrounds, so the window takes this palette instead of the desktop's; under a
// dark or high-contrast desktop theme a label without a colour of its own would otherwise
// take the theme's light text onto our white. Dialogs and menus that open as windows of
// their own keep the desktop's palette whole, its text on its own backgrounds.
QPalette appPalette();

} // namespace duet
