#include "platform/ui/AppPalette.h"

#include <QStyle>
#include <QStyleFactory>
#include <memory>

namespace duet {

// The Fusion style's own light palette: what the window shows on a desktop without a theme
// and offscreen, so a theme changes nothing the screens were drawn against.
QPalette appPalette() {
    static const QPalette light = [] {
        const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
        const QPalette standard =
            fusion ? fusion->standardPalette() : QPalette(Qt::black, QColor(239, 239, 239));
        // Set role by role, so that none is left to be filled in from the desktop's.
        QPalette whole;
        for (int g = 0; g < QPalette::NColorGroups; ++g)
            for (int r = 0; r < QPalette::NColorRoles; ++r) {
                const auto group = QPalette::ColorGroup(g);
                const auto role = QPalette::ColorRole(r);
                whole.setBrush(group, role, standard.brush(group, role));
            }
        return whole;
    }();
    return light;
}

} // namespace duet
