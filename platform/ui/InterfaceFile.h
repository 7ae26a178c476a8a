#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <string>

namespace duet {

// Interface files are Qt Designer .ui files among the resources (NAME.ui), read when a
// screen's view is first needed, so a layout changes without touching code. Our own view
// classes (ImageView, Label, Button, Slider, SegmentedControl, ...) are made for widgets
// of those class names. After loading, dynamic properties give every widget the phone's
// looks and places: "anchors" (LayoutConstraint), "backgroundColor", "cornerRadius",
// "topCornersOnly", "borderWidth", "borderColor", "clipsToBounds", "alpha", "tag",
// "image" (a resource picture for image views and buttons), "contentMode"
// (scaleToFill, aspectFit, aspectFill, center), "numberOfLines", "textColor",
// "adjustsFontSizeToFitWidth" (labels), "titleColor" (buttons; a segmented control's titles
// off its thumb), "fontSize" (points) and
// "fontWeight" (light, regular, medium, semibold, bold), "fontFile" (a font file among the
// resources), "blurStyle" (extraLight, light,
// regular, dark).
//
// Every named widget is described to the accessibility bus by its name (its outlet name)
// and named by its visible text, its "accessibleName", or else its name in words. An image
// view with "checkedImage" (a resource picture) is a check box's picture: the tappable row
// that holds it is a check box, checked while the view shows that picture.
class InterfaceFile {
public:
    // The view of the interface file `name`; an empty view (and one console line) when the
    // file is missing or does not read.
    static QWidget* load(const std::string& name);
    // The same from a file's text, for tests and tools.
    static QWidget* loadFromData(const QByteArray& data, const QString& context);

    // Applies the phone-look properties and accessibility to a tree made in code.
    static void applyProperties(QWidget* root, const QString& context);

    // Makes widgets of class `className` for interface files.
    static void registerWidget(const QString& className,
                               std::function<QWidget*(QWidget* parent)> factory);
};

// "firstImageView" -> "First image view".
QString wordsFromName(const QString& name);

} // namespace duet
