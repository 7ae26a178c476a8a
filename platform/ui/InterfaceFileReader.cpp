/*
 * Builds a widget tree from Designer XML in a single forward pass, recursing once per nested
 * widget. Each helper is entered on a start element and must leave the stream on the matching end
 * element, because the callers' readNextStartElement loops depend on that position. Malformed XML
 * ends those loops early, and read then discards the partial tree and reports the place. Unknown
 * classes, value kinds and enum names only add warnings, and reading goes on.
 */
#include "platform/ui/InterfaceFileReader.h"

#include <QHash>
#include <QMetaProperty>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <QXmlStreamReader>

namespace duet {

namespace {

// The named integer parts of a compound value (<rect><x>0</x>...</rect>).
QHash<QString, int> integerParts(QXmlStreamReader& xml) {
    // Text that is not a number is stored as 0, and a repeated part keeps its last value.
    QHash<QString, int> parts;
    while (xml.readNextStartElement()) {
        const QString part = xml.name().toString();
        parts.insert(part, xml.readElementText().toInt());
    }
    return parts;
}

// Sets a widget's own property; enums and flags are written in the file by key names
// ("Qt::AlignLeft|Qt::AlignVCenter"). False when the names are not the property's.
bool writeOwnProperty(QWidget* widget, const QMetaProperty& property, const QVariant& value) {
    // Only text needs translating; an enum property given as a number is written directly below.
    if (property.isEnumType() && value.typeId() == QMetaType::QString) {
        bool known = false;
        // keysToValue joins the keys separated by "|" into one number. If a key is unknown,
        // nothing is written and the property keeps its value.
        const int number = property.enumerator().keysToValue(value.toString().toLatin1(), &known);
        if (known) property.write(widget, number);
        return known;
    }
    property.write(widget, value);
    return true;
}

} // namespace

QWidget* InterfaceFileReader::read(const QByteArray& data) {
    // Clearing both lets one reader be used for several files without carrying over old messages.
    error_.clear();
    warnings_.clear();
    QXmlStreamReader xml(data);
    QWidget* root = nullptr;
    if (xml.readNextStartElement() && xml.name() == QLatin1String("ui")) {
        while (xml.readNextStartElement()) {
            // The first top-level widget becomes the root; later ones and the other sections of
            // the file are skipped whole.
            if (!root && xml.name() == QLatin1String("widget"))
                root = readWidget(xml, nullptr);
            else
                xml.skipCurrentElement();
        }
    } else if (!xml.hasError()) {
        // Raised only when the parser has no error of its own, so a syntax error keeps its more
        // exact message. A well-formed file with another root element, such as <html>, ends up
        // here.
        xml.raiseError(QStringLiteral("not an interface file"));
    }
    if (xml.hasError()) {
        error_ = QStringLiteral("line %1, column %2: %3")
                     .arg(xml.lineNumber())
                     .arg(xml.columnNumber())
                     .arg(xml.errorString());
        // Every widget below was made with its parent, so deleting the root frees the whole
        // partial tree; deleting null does nothing.
        delete root;
        return nullptr;
    }
    if (!root) error_ = QStringLiteral("the file holds no widget");
    return root;
}

QWidget* InterfaceFileReader::readWidget(QXmlStreamReader& xml, QWidget* parent) {
    const QString className = xml.attributes().value(QLatin1String("class")).toString();
    const QString name = xml.attributes().value(QLatin1String("name")).toString();
    QWidget* widget = make_(className, parent);
    if (!widget) {
        warnings_ << QStringLiteral("%1 is of an unknown class %2; it is made a plain view")
                         .arg(name, className);
        widget = new QWidget(parent);
    }
    // Named before its properties are read, because their warnings quote the object name.
    widget->setObjectName(name);
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("property"))
            readProperty(xml, widget);
        else if (xml.name() == QLatin1String("widget"))
            readWidget(xml, widget);
        else
            xml.skipCurrentElement();
    }
    return widget;
}

void InterfaceFileReader::readProperty(QXmlStreamReader& xml, QWidget* widget) {
    const QString name = xml.attributes().value(QLatin1String("name")).toString();
    const bool dynamic = xml.attributes().value(QLatin1String("stdset")) == QLatin1String("0");
    QVariant value;
    if (xml.readNextStartElement()) {
        value = readValue(xml, widget->objectName() + '.' + name);
        // Moves past anything after the first value to the end of the property, where readWidget's
        // loop expects the stream.
        while (xml.readNextStartElement())
            xml.skipCurrentElement();
    }
    // A value that was not read, or a property without a name, leaves the widget unchanged.
    if (!value.isValid() || name.isEmpty()) return;
    // An index of -1 sends the value to setProperty, which stores names the class does not declare
    // as dynamic properties. That is how "cornerRadius" or "anchors" reach InterfaceFile.
    const int own = dynamic ? -1 : widget->metaObject()->indexOfProperty(name.toLatin1());
    if (own >= 0) {
        if (!writeOwnProperty(widget, widget->metaObject()->property(own), value))
            warnings_ << QStringLiteral("%1.%2 names no value of its kind: %3")
                             .arg(widget->objectName(), name, value.toString());
    } else {
        widget->setProperty(name.toLatin1(), value);
    }
}

QVariant InterfaceFileReader::readValue(QXmlStreamReader& xml, const QString& where) {
    const auto kind = xml.name();
    // Enums and sets stay as key names here; only the widget's meta-property can turn them into
    // numbers.
    if (kind == QLatin1String("string") || kind == QLatin1String("cstring") ||
        kind == QLatin1String("enum") || kind == QLatin1String("set"))
        return xml.readElementText();
    if (kind == QLatin1String("number")) return xml.readElementText().toInt();
    if (kind == QLatin1String("double")) return xml.readElementText().toDouble();
    if (kind == QLatin1String("bool")) return xml.readElementText() == QLatin1String("true");
    if (kind == QLatin1String("rect")) {
        // A part missing from the element reads as 0, here and for sizes and points.
        const auto p = integerParts(xml);
        return QRect(p.value("x"), p.value("y"), p.value("width"), p.value("height"));
    }
    if (kind == QLatin1String("size")) {
        const auto p = integerParts(xml);
        return QSize(p.value("width"), p.value("height"));
    }
    if (kind == QLatin1String("point")) {
        const auto p = integerParts(xml);
        return QPoint(p.value("x"), p.value("y"));
    }
    // kind is a view into the parser's data, so it is copied into the warning before the stream
    // moves on. The invalid value returned makes readProperty skip the property.
    warnings_ << QStringLiteral("%1 is a %2, which is not read").arg(where, kind.toString());
    xml.skipCurrentElement();
    return {};
}

} // namespace duet
