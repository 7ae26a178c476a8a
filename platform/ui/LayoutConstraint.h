#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QWidget;

namespace duet {

// One rule of a view's place in its parent, written in an interface file's "anchors"
// property: `height=480 #viewHeightConst`, `top=@imageviewContainer.bottom+8`,
// `bottom=safe`, `height=width*0.75`, `maxWidth=820`. A plain number is an inset from the parent's
// same edge (right and bottom count inwards), a centre offset or a size; `@name.edge` reads a
// sibling, `safe` the parent's safe area, an attribute alone the view itself. The
// constraint is an object a screen holds as an outlet (by the name after #) and whose
// constant it changes; the change lays the parent out again on the next main-queue turn,
// or at once through AnchorLayout::layoutIfNeeded, which is what animations capture.
class LayoutConstraint : public QObject {
    Q_OBJECT
public:
    // MaxWidth narrows a wider solution about its centre (`maxWidth=820` keeps a sheet a
    // readable width in a wide window; `maxWidth=parent-176` leaves room beside a title).
    // ClearLeft keeps the frame right of an edge (`clearLeft=@redoButton.right+2`): narrowed
    // about its centre while its content still fits, else starting at that edge, so a centred
    // title stays centred where there is room and moves aside where there is not.
    enum class Attribute {
        Left,
        Right,
        Top,
        Bottom,
        Width,
        Height,
        CenterX,
        CenterY,
        MaxWidth,
        ClearLeft
    };
    // Absolute: a size given as a plain number (`height=480`).
    enum class Target { Absolute, Parent, SafeArea, Sibling, Self };

    // A detached, inactive constraint (a stand-in for a missing outlet).
    explicit LayoutConstraint(QWidget* view);
    LayoutConstraint(QWidget* view, Attribute attribute, Target target, QString sibling,
                     Attribute targetAttribute, double multiplier, double constant);

    // Parses one clause; nothing (with a reason) when it does not read.
    static LayoutConstraint* parse(QWidget* view, const QString& clause, QString* error);

    QWidget* view() const { return view_; }
    Attribute attribute() const { return attribute_; }
    Target target() const { return target_; }
    const QString& sibling() const { return sibling_; }
    Attribute targetAttribute() const { return targetAttribute_; }
    double multiplier() const { return multiplier_; }
    double constant() const { return constant_; }
    void setConstant(double constant);
    bool isActive() const { return active_; }
    void setActive(bool active);

    // True when a plain constant counts inwards from the target's edge.
    bool isInset() const;

private:
    QPointer<QWidget> view_;
    Attribute attribute_;
    Target target_;
    QString sibling_;
    Attribute targetAttribute_;
    double multiplier_;
    double constant_;
    bool active_ = true;
};

std::optional<LayoutConstraint::Attribute> attributeNamed(const QString& name);

} // namespace duet
