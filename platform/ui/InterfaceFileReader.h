#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QByteArray;
class QWidget;
class QXmlStreamReader;

namespace duet {

// Builds the widget tree that a Qt Designer interface file describes, in the part of the
// format Designer writes for absolutely placed widgets: nested <widget> elements (class and
// name) with <property> values of the kinds string, cstring, number, double, bool, enum,
// set, rect, size and point. A property marked stdset="0" becomes a dynamic property; any
// other sets the widget's Qt property of that name, enums and flags by their key names.
// Reading the files ourselves keeps Qt's form builder, and the OpenGL libraries it needs,
// out of the launch.
class InterfaceFileReader {
public:
    // Makes a widget of `className` under `parent`; nothing for a class it does not know.
    using WidgetMaker = std::function<QWidget*(const QString& className, QWidget* parent)>;

    explicit InterfaceFileReader(WidgetMaker make) : make_(std::move(make)) {}

    // The file's top widget with everything in it; nothing when the text is not a
    // well-formed interface file with a widget (errorString() says where and why).
    QWidget* read(const QByteArray& data);
    const QString& errorString() const { return error_; }
    // What was read differently from the file: a class no maker knows (made as a plain
    // widget) or a value of a kind not read (left unset).
    const QStringList& warnings() const { return warnings_; }

private:
    QWidget* readWidget(QXmlStreamReader& xml, QWidget* parent);
    void readProperty(QXmlStreamReader& xml, QWidget* widget);
    QVariant readValue(QXmlStreamReader& xml, const QString& where);

    WidgetMaker make_;
    QString error_;
    QStringList warnings_;
};

} // namespace duet
