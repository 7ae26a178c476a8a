/*
 * Gives Qt's accessibility layer roles, values and names for the app's own widgets.
 * installAccessibleRoles() registers two hooks: roleFor(), which Qt asks for an interface by class
 * name, and an event filter that calls describeOutlet() on a widget as it is polished. The first
 * settles what a widget is, the second what it is called.
 */
#include "platform/ui/AccessibleRoles.h"

#include "platform/ui/CropRectView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QLabel>

namespace duet {

namespace {

// A slider speaks its own float value (0.5 for opacity), not the 0-10,000 steps its Qt
// base counts in, and a screen reader may set it like a person dragging the thumb.
class AccessibleSlider : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleSlider(Slider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}
    // Qt finds the value methods through this call, not through the C++ base class. Other
    // interface types go on to QAccessibleWidget, which keeps its own answers for them.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override { return double(slider()->value()); }
    void setCurrentValue(const QVariant& value) override {
        slider()->setValueByUser(value.toFloat());
    }
    QVariant maximumValue() const override { return double(slider()->maximumValue()); }
    QVariant minimumValue() const override { return double(slider()->minimumValue()); }
    // One step is a hundredth of the range: a slider from 0 to 1 steps by 0.01, one from 0 to 50
    // by 0.5.
    QVariant minimumStepSize() const override {
        return double(slider()->maximumValue() - slider()->minimumValue()) / 100.0;
    }

private:
    // The cast holds because the constructor takes nothing but a Slider.
    Slider* slider() const { return static_cast<Slider*>(widget()); }
};

// A null string, for a widget that is neither label nor button, makes describeOutlet() fall back
// on the object name.
QString visibleText(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    return {};
}

// Views made in code (cells, player controls, the splash's shape buttons) are described
// the moment before they are first shown, as those read from interface files are on load.
class OutletDescriber : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Polish && object->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(object);
            // A description that is already set marks a widget as done, so texts given earlier are
            // not overwritten.
            if (widget->accessibleDescription().isEmpty()) describeOutlet(widget);
        }
        // False lets the event go on to the widget, which still needs it to be polished.
        return false;
    }
};

// Qt calls this with an object's class name and then with those of its base classes until one
// gives an interface. Null therefore means "not ours" and leaves the widget to Qt's own roles. The
// names must include the namespace, as the meta-object spells them.
QAccessibleInterface* roleFor(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (className == "duet::ImageView" || className == "duet::VisualEffectView")
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (className == "duet::CropRectView")
        return new QAccessibleWidget(widget, QAccessible::Canvas);
    if (className == "duet::Slider") return new AccessibleSlider(static_cast<Slider*>(widget));
    if (className == "duet::SegmentedControl")
        return new QAccessibleWidget(widget, QAccessible::PageTabList);
    return nullptr;
}

} // namespace

void installAccessibleRoles() {
    // The static's initialiser runs once, so later calls add no second factory or filter. The
    // application object must exist before the first call, because the filter is installed on it
    // and owned by it.
    static const bool installed = [] {
        QAccessible::installFactory(roleFor);
        qApp->installEventFilter(new OutletDescriber(qApp));
        return true;
    }();
    (void)installed;
}

// A label named "titleLabel" showing "Hello" gets the description "titleLabel" and the name
// "Hello"; with no text its name comes from wordsFromName(). A name set beforehand stays, but the
// description is replaced. Names starting with "qt_" belong to Qt's internal widgets.
void describeOutlet(QWidget* w) {
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith("qt_")) return;
    w->setAccessibleDescription(name);
    if (!w->accessibleName().isEmpty()) return;
    const QString text = visibleText(w);
    w->setAccessibleName(text.isEmpty() ? wordsFromName(name) : text);
}

} // namespace duet
