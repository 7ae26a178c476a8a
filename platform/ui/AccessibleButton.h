#pragma once

#include "platform/ui/AccessibleView.h"

namespace duet {

class Button;

// A button on the bus: pressed like a click, and, while a screen shows it as the chosen one
// of its group (Button::setSelected: the chosen tool, layer or play state), a checked
// toggle, so a person hears which one is chosen.
class AccessibleButton : public AccessibleView {
public:
    explicit AccessibleButton(Button* button);

    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    Button* button() const;
};

} // namespace duet
