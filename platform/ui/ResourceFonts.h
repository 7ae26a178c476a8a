#pragma once

#include <QFont>
#include <QString>

namespace duet {

// Fonts shipped among the resources ("Maple-Regular.otf"), registered with Qt on first use.
class ResourceFonts {
public:
    // The family of the font file; empty when it is missing or unreadable (one console line
    // the first time), so callers fall back to the system font.
    static QString family(const QString& fileName);
    // The resource font at `pixelSize` (the window's points), else the system font at that size.
    static QFont font(const QString& fileName, double pixelSize);
};

} // namespace duet
