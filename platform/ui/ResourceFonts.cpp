/*
 * Turns the name of a font file into a Qt font, asking the bundle for the file and registering it
 * with Qt's font database. font() goes through family(), whose map remembers each outcome,
 * failures included, so a name is looked up only once.
 */
#include "platform/ui/ResourceFonts.h"

#include "platform/base/Bundle.h"
#include "platform/base/Console.h"

#include <QFontDatabase>
#include <QMap>
#include <algorithm>

namespace duet {

QString ResourceFonts::family(const QString& fileName) {
    static QMap<QString, QString> families;
    if (const auto known = families.constFind(fileName); known != families.constEnd())
        return *known;
    QString family;
    const auto dot = fileName.lastIndexOf('.');
    const auto path = Bundle::main().pathForResource(
        fileName.left(dot).toStdString(), dot < 0 ? "" : fileName.mid(dot + 1).toStdString());
    if (path) {
        const int id = QFontDatabase::addApplicationFont(QString::fromStdString(path->string()));
        // A failed registration gives id -1, which has no families, so value(0) yields an empty
        // string.
        family = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    if (family.isEmpty())
        console().line("Font " + fileName.toStdString() + " not available; using the system font");
    families.insert(fileName, family);
    return family;
}

QFont ResourceFonts::font(const QString& fileName, double pixelSize) {
    QFont f;
    if (const QString name = family(fileName); !name.isEmpty()) f.setFamily(name);
    // Qt rejects pixel sizes below 1; 12.5 becomes 13 and 0.2 becomes 1.
    f.setPixelSize(std::max(1, int(pixelSize + 0.5)));
    return f;
}

} // namespace duet
