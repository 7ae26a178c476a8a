#include "platform/ui/AccessibleRoles.h"

#include "platform/ui/CropRectView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace duet {

namespace {

// A slider speaks its own float value (0.5 for opacity), not the 0-10,000 steps its Qt
// base counts in, and a screen reader may set it like a person dragging the thumb.
class AccessibleSlider : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleSlider(Slider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}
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
    QVariant minimumStepSize() const override {
        return double(slider()->maximumValue() - slider()->minimumValue()) / 100.0;
    }

private:
    Slider* slider() const { return static_cast<Slider*>(widget()); }
};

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
    static const bool installed = [] {
        QAccessible::installFactory(roleFor);
        return true;
    }();
    (void)installed;
}

} // namespace duet
