#include "platform/ui/AccessibleRoles.h"

#include "platform/ui/CropRectView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SegmentedControl.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace duet {

namespace {

QAccessibleInterface* roleFor(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (className == "duet::ImageView" || className == "duet::VisualEffectView")
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (className == "duet::CropRectView")
        return new QAccessibleWidget(widget, QAccessible::Canvas);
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
