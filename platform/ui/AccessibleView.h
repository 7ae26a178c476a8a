#pragma once

#include <QAccessibleWidget>

namespace duet {

class ViewController;

// What the accessibility bus hears of one of our views, read afresh at every question
// because screens attach taps, menus and check pictures after their views are made:
// - a view with a tap recogniser is a button whose press is a tap at its centre; one that
//   holds a check picture (an ImageView with a "checkedImage" property) is a check box that
//   is checked while the picture shows that image; either speaks as one control, a button
//   by its name and the texts it shows;
// - a view with a custom context menu offers the menu as an action;
// - a view is showing only while it is inside the window, inside its parents' bounds and
//   its screen is not covered by a screen it presented;
// - pictures that only decorate (an ImageView named by nothing but its outlet) are left out
//   of their parent's children.
class AccessibleView : public QAccessibleWidget {
public:
    AccessibleView(QWidget* widget, QAccessible::Role role = QAccessible::Client);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

    // A person's tap at `at` (the widget's coordinates): a press and a release, which reach
    // the widget's recognisers, or its parents' when it takes no mouse input itself.
    static void tap(QWidget* widget, QPointF at);
    // Not on screen: hidden, outside the window or its parents, or under a covering screen.
    static bool isHiddenFromView(const QWidget* widget);
    // The screen a widget belongs to, if any.
    static ViewController* screenOf(const QWidget* widget);
    // Its spoken name is the one describeOutlet made from its outlet name, for want of any
    // other: an interface file or a screen gave it none.
    static bool isNamedByOutletOnly(const QWidget* widget);
    // A picture that says nothing a person needs: named by nothing but its outlet name.
    static bool isDecorative(const QWidget* widget);
    // The check picture a check row holds, if it is one.
    static const QWidget* checkPicture(const QWidget* widget);
    static bool isChecked(const QWidget* picture);

protected:
    bool isTappable() const;
    bool hasContextMenu() const;
    // Speaks as one control: its parts are not separate children.
    virtual bool isLeaf() const;
    // The children a screen reader meets, in order; childCount, child and indexOfChild read
    // them from here, so a view kind with children of its own overrides this alone.
    virtual QList<QAccessibleInterface*> shownChildren() const;

private:
    QAccessible::Role baseRole_;
};

// The dynamic property in which describeOutlet keeps the spoken name it made from a view's
// outlet name, for lack of a name of its own; a name given later replaces it.
inline constexpr const char* nameFromOutletProperty = "duetNameFromOutlet";
// A role a view made in code asks for (an int of QAccessible::Role), where its class alone
// would not say it: an alert's box is an alert.
inline constexpr const char* roleProperty = "duetAccessibleRole";
// The property ViewController sets on its view: the screen that owns it.
inline constexpr const char* screenProperty = "duetScreen";

} // namespace duet
