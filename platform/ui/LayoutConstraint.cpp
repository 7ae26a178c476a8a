#include "platform/ui/LayoutConstraint.h"

#include "platform/ui/AnchorLayout.h"

#include <QRegularExpression>
#include <QWidget>
#include <cmath>

namespace duet {

std::optional<LayoutConstraint::Attribute> attributeNamed(const QString& name) {
    using A = LayoutConstraint::Attribute;
    static const std::pair<const char*, A> names[] = {
        {"left", A::Left},       {"right", A::Right},     {"top", A::Top},
        {"bottom", A::Bottom},   {"width", A::Width},     {"height", A::Height},
        {"centerX", A::CenterX}, {"centerY", A::CenterY},
    };
    for (const auto& [text, attribute] : names)
        if (name == QLatin1String(text)) return attribute;
    return std::nullopt;
}

LayoutConstraint::LayoutConstraint(QWidget* view)
    : LayoutConstraint(view, Attribute::Height, Target::Absolute, {}, Attribute::Height, 1, 0) {
    active_ = false;
}

LayoutConstraint::LayoutConstraint(QWidget* view, Attribute attribute, Target target,
                                   QString sibling, Attribute targetAttribute, double multiplier,
                                   double constant)
    : QObject(view), view_(view), attribute_(attribute), target_(target),
      sibling_(std::move(sibling)), targetAttribute_(targetAttribute), multiplier_(multiplier),
      constant_(constant) {}

// clause := attribute '=' [reference ['*' number]] [('+'|'-') number | number] ['#' name]
// reference := '@' sibling '.' attribute | 'safe' | 'parent' | attribute
LayoutConstraint* LayoutConstraint::parse(QWidget* view, const QString& clause, QString* error) {
    static const QRegularExpression form(
        R"(^\s*(\w+)\s*=\s*(?:(@\w+\.\w+|safe|parent|[a-zA-Z]\w*)\s*(?:\*\s*([-+]?[0-9.]+))?)?)"
        R"(\s*([-+]?\s*[0-9.]+)?\s*(?:#\s*(\w+))?\s*$)");
    const auto match = form.match(clause);
    const auto attribute = match.hasMatch() ? attributeNamed(match.captured(1)) : std::nullopt;
    if (!attribute || (match.captured(2).isEmpty() && match.captured(4).isEmpty())) {
        *error = QStringLiteral("cannot read \"%1\"").arg(clause.trimmed());
        return nullptr;
    }
    Target target = Target::Parent;
    QString sibling;
    Attribute targetAttribute = *attribute;
    const QString reference = match.captured(2);
    if (reference.startsWith('@')) {
        const auto parts = reference.mid(1).split('.');
        const auto edge = attributeNamed(parts.value(1));
        if (!edge) {
            *error = QStringLiteral("unknown edge in \"%1\"").arg(clause.trimmed());
            return nullptr;
        }
        target = Target::Sibling;
        sibling = parts.value(0);
        targetAttribute = *edge;
    } else if (reference == QLatin1String("safe")) {
        target = Target::SafeArea;
    } else if (reference.isEmpty() &&
               (*attribute == Attribute::Width || *attribute == Attribute::Height)) {
        target = Target::Absolute;
    } else if (!reference.isEmpty() && reference != QLatin1String("parent")) {
        const auto own = attributeNamed(reference);
        if (!own) {
            *error = QStringLiteral("unknown attribute in \"%1\"").arg(clause.trimmed());
            return nullptr;
        }
        target = Target::Self;
        targetAttribute = *own;
    }
    bool ok = true;
    const double multiplier = match.captured(3).isEmpty() ? 1.0 : match.captured(3).toDouble(&ok);
    QString constantText = match.captured(4);
    constantText.remove(' ');
    const double constant = constantText.isEmpty() ? 0.0 : constantText.toDouble(&ok);
    if (!ok || !std::isfinite(multiplier) || !std::isfinite(constant)) {
        *error = QStringLiteral("bad number in \"%1\"").arg(clause.trimmed());
        return nullptr;
    }
    auto* constraint = new LayoutConstraint(view, *attribute, target, sibling, targetAttribute,
                                            multiplier, constant);
    constraint->setObjectName(match.captured(5));
    return constraint;
}

bool LayoutConstraint::isInset() const {
    return (target_ == Target::Parent || target_ == Target::SafeArea) &&
           (attribute_ == Attribute::Right || attribute_ == Attribute::Bottom);
}

void LayoutConstraint::setConstant(double constant) {
    if (!std::isfinite(constant) || constant == constant_) return;
    constant_ = constant;
    if (view_) AnchorLayout::setNeedsLayout(view_->parentWidget());
}

void LayoutConstraint::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    if (view_) AnchorLayout::setNeedsLayout(view_->parentWidget());
}

} // namespace duet
