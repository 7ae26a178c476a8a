#include "platform/ui/AccessibleRoles.h"

#include "platform/base/Console.h"
#include "platform/ui/AccessibleButton.h"
#include "platform/ui/AccessibleCollectionCell.h"
#include "platform/ui/AccessibleCollectionView.h"
#include "platform/ui/AccessibleSegmentedControl.h"
#include "platform/ui/AccessibleView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <algorithm>

namespace duet {

namespace {

// A slider speaks its own float value (0.5 for opacity), not the 0-10,000 steps its Qt
// base counts in, and a screen reader may set it like a person dragging the thumb.
class AccessibleSlider : public AccessibleView, public QAccessibleValueInterface {
public:
    explicit AccessibleSlider(Slider* slider) : AccessibleView(slider, QAccessible::Slider) {}
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return AccessibleView::interface_cast(type);
    }
    QVariant currentValue() const override { return double(slider()->value()); }
    void setCurrentValue(const QVariant& value) override {
        slider()->setValueByUser(value.toFloat());
    }
    QVariant maximumValue() const override { return double(slider()->maximumValue()); }
    QVariant minimumValue() const override { return double(slider()->minimumValue()); }
    QVariant minimumStepSize() const override {
        return double(slider()->maximumValue() - slider()->minimumValue()) / 100.0;
    }
    // Increase and decrease move a tenth of the range, as a person's short drag would.
    QStringList actionNames() const override {
        QStringList names = AccessibleView::actionNames();
        if (slider()->isEnabled()) names << increaseAction() << decreaseAction();
        return names;
    }
    void doAction(const QString& actionName) override {
        const float step = (slider()->maximumValue() - slider()->minimumValue()) / 10;
        if (actionName == increaseAction() || actionName == decreaseAction()) {
            if (!slider()->isEnabled() || isHiddenFromView(slider())) return;
            const float moved = slider()->value() + (actionName == increaseAction() ? step : -step);
            slider()->setValueByUser(
                std::clamp(moved, slider()->minimumValue(), slider()->maximumValue()));
            return;
        }
        AccessibleView::doAction(actionName);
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

// Our view classes, and the plain views of interface files and screens (Qt asks for a
// widget's most derived class first, so a Qt control of its own keeps Qt's interface).
QAccessibleInterface* roleFor(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (className == "duet::ImageView") return new AccessibleView(widget, QAccessible::Graphic);
    if (className == "duet::VisualEffectView") return new AccessibleView(widget, QAccessible::Pane);
    if (className == "duet::CropRectView") return new AccessibleView(widget, QAccessible::Canvas);
    if (className == "duet::Label") return new AccessibleView(widget, QAccessible::StaticText);
    if (className == "duet::Slider") return new AccessibleSlider(static_cast<Slider*>(widget));
    if (className == "duet::Button") return new AccessibleButton(static_cast<Button*>(widget));
    if (className == "duet::SegmentedControl")
        return new AccessibleSegmentedControl(static_cast<SegmentedControl*>(widget));
    if (className == "duet::CollectionView")
        return new AccessibleCollectionView(static_cast<CollectionView*>(widget));
    if (className == "duet::CollectionViewCell")
        return new AccessibleCollectionCell(static_cast<CollectionViewCell*>(widget));
    if (className == "QWidget") return new AccessibleView(widget);
    return nullptr;
}

bool isControl(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (!accessible || !accessible->actionInterface()) return false;
    QStringList actions = accessible->actionInterface()->actionNames();
    actions.removeAll(QAccessibleActionInterface::setFocusAction());
    return !actions.isEmpty();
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

void describeOutlet(QWidget* w) {
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith("qt_")) return;
    w->setAccessibleDescription(name);
    if (!w->accessibleName().isEmpty()) return;
    const QString text = visibleText(w);
    if (!text.isEmpty()) return w->setAccessibleName(text);
    w->setAccessibleName(wordsFromName(name));
    w->setProperty(nameFromOutletProperty, w->accessibleName());
}

void reportUnnamedControls(QWidget* view, const std::string& screen) {
    QList<QWidget*> widgets = view->findChildren<QWidget*>();
    widgets.prepend(view);
    for (QWidget* w : widgets) {
        if (!AccessibleView::isNamedByOutletOnly(w) || !isControl(w)) continue;
        console().line(screen + ": " + w->objectName().toStdString() +
                       " has no accessible name; a screen reader says \"" +
                       w->accessibleName().toStdString() + "\"");
    }
}

} // namespace duet
