#include "platform/ui/LayoutConstraint.h"

#include "platform/ui/AnchorLayout.h"

#include <QWidget>
#include <cmath>

namespace duet {

std::optional<LayoutConstraint::Attribute> attributeNamed(const QString& name) {
    using A = LayoutConstraint::Attribute;
    static const std::pair<const char*, A> names[] = {
        {"left", A::Left},           {"right", A::Right},     {"top", A::Top},
        {"bottom", A::Bottom},       {"width", A::Width},     {"height", A::Height},
        {"centerX", A::CenterX},     {"centerY", A::CenterY}, {"maxWidth", A::MaxWidth},
        {"clearLeft", A::ClearLeft},
    };
    for (const auto& [text, attribute] : names)
        if (name == QLatin1String(text)) return attribute;
    return std::nullopt;
}

LayoutConstraint::LayoutConstraint(QWidget* view)
    : LayoutConstraint(view, Attribute::Height, Target::Absolute, {}, Attribute::Height, 1, 0) {
    // The delegated constructor describes an absolute height of 0, so the constraint is switched
    // off until setActive(true).
    active_ = false;
}

LayoutConstraint::LayoutConstraint(QWidget* view, Attribute attribute, Target target,
                                   QString sibling, Attribute targetAttribute, double multiplier,
                                   double constant)
    : QObject(view), view_(view), attribute_(attribute), target_(target),
      sibling_(std::move(sibling)), targetAttribute_(targetAttribute), multiplier_(multiplier),
      constant_(constant) {}

namespace {

// The parts of a clause as written, before their names and numbers are checked.
struct ClauseParts {
    // An empty string means the part was not written, which parse relies on to choose defaults.
    QString attribute, reference, multiplier, constant, name;
};

// Reads a clause from left to right; a regular expression would cost more to compile at
// launch than every screen's clauses take to read.
class ClauseReader {
public:
    explicit ClauseReader(const QString& text) : text_(text) {}

    // clause := attribute '=' [reference ['*' number]] [['+'|'-'] number] ['#' name]
    // reference := '@' sibling '.' attribute | 'safe' | 'parent' | attribute
    std::optional<ClauseParts> read() {
        // For "right = @photo.left * 1 - 8 #gap" the parts become attribute "right", reference
        // "@photo.left", multiplier "1", constant "-8" and name "gap".
        ClauseParts parts;
        parts.attribute = word();
        if (parts.attribute.isEmpty() || !take('=')) return std::nullopt;
        if (!readReference(parts)) return std::nullopt;
        // A multiplier needs something to multiply: in "width = * 2" the star is not taken here
        // and the clause fails at the final length check.
        if (!parts.reference.isEmpty() && take('*')) {
            parts.multiplier = number(false);
            if (parts.multiplier.isEmpty()) return std::nullopt;
        }
        if (!readConstant(parts)) return std::nullopt;
        if (take('#')) {
            parts.name = word();
            if (parts.name.isEmpty()) return std::nullopt;
        }
        skipSpaces();
        // Text left over after the last part rejects the whole clause rather than being ignored.
        return at_ == text_.size() ? std::optional(parts) : std::nullopt;
    }

private:
    bool readReference(ClauseParts& parts) {
        if (take('@')) {
            const QString sibling = word();
            if (sibling.isEmpty() || !take('.')) return false;
            const QString edge = word();
            if (edge.isEmpty()) return false;
            // Put together again without the spaces it may have been written with. A word cannot
            // contain a dot, so parse can split this at its single dot.
            parts.reference = '@' + sibling + '.' + edge;
        } else if (skipSpaces(), at_ < text_.size() && isLetter(text_[at_])) {
            // Only a letter starts a reference without "@", so in "width = 44" the digits are left
            // for readConstant.
            parts.reference = word();
        }
        return true;
    }

    // A sign may stand apart from its digits (`+ 8`); the spaces are dropped.
    bool readConstant(ClauseParts& parts) {
        skipSpaces();
        const bool signed_ = at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-');
        // No constant at all is valid, but once a sign has been seen digits must follow, so "left
        // = parent +" fails.
        if (!signed_ && (at_ == text_.size() || !isNumberChar(text_[at_]))) return true;
        parts.constant = number(true);
        return !parts.constant.isEmpty();
    }

    // Compares ASCII ranges, so accented and other Unicode letters end a word.
    static bool isLetter(QChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(QChar c) { return c >= '0' && c <= '9'; }
    static bool isWordChar(QChar c) { return isLetter(c) || isDigit(c) || c == '_'; }
    static bool isNumberChar(QChar c) { return isDigit(c) || c == '.'; }

    void skipSpaces() {
        while (at_ < text_.size() && text_[at_].isSpace())
            ++at_;
    }
    bool take(QChar c) {
        skipSpaces();
        if (at_ == text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    // Returns an empty string when no word character follows; callers treat that as a missing
    // part.
    QString word() {
        skipSpaces();
        const qsizetype from = at_;
        while (at_ < text_.size() && isWordChar(text_[at_]))
            ++at_;
        return text_.mid(from, at_ - from);
    }
    // [sign] digits-and-dots; empty when there are no digits.
    QString number(bool spaceAfterSign) {
        skipSpaces();
        QString out;
        if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) {
            out += text_[at_++];
            if (spaceAfterSign) skipSpaces();
        }
        const qsizetype from = at_;
        while (at_ < text_.size() && isNumberChar(text_[at_]))
            ++at_;
        return at_ == from ? QString() : out + text_.mid(from, at_ - from);
    }

    // A reference, not a copy: the clause has to outlive the reader.
    const QString& text_;
    qsizetype at_ = 0;
};

} // namespace

LayoutConstraint* LayoutConstraint::parse(QWidget* view, const QString& clause, QString* error) {
    const auto parts = ClauseReader(clause).read();
    const auto attribute = parts ? attributeNamed(parts->attribute) : std::nullopt;
    if (!attribute || (parts->reference.isEmpty() && parts->constant.isEmpty())) {
        *error = QStringLiteral("cannot read \"%1\"").arg(clause.trimmed());
        return nullptr;
    }
    Target target = Target::Parent;
    QString sibling;
    Attribute targetAttribute = *attribute;
    const QString& reference = parts->reference;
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
               (*attribute == Attribute::Width || *attribute == Attribute::Height ||
                *attribute == Attribute::MaxWidth)) {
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
    const double multiplier = parts->multiplier.isEmpty() ? 1.0 : parts->multiplier.toDouble(&ok);
    const double constant = parts->constant.isEmpty() ? 0.0 : parts->constant.toDouble(&ok);
    if (!ok || !std::isfinite(multiplier) || !std::isfinite(constant)) {
        *error = QStringLiteral("bad number in \"%1\"").arg(clause.trimmed());
        return nullptr;
    }
    auto* constraint = new LayoutConstraint(view, *attribute, target, sibling, targetAttribute,
                                            multiplier, constant);
    constraint->setObjectName(parts->name);
    return constraint;
}

// True for "right = 8" or "bottom = safe", false for "right = @photo.left": only right and bottom
// edges held against an enclosing area count.
bool LayoutConstraint::isInset() const {
    return (target_ == Target::Parent || target_ == Target::SafeArea) &&
           (attribute_ == Attribute::Right || attribute_ == Attribute::Bottom);
}

void LayoutConstraint::setConstant(double constant) {
    // Infinite and NaN values are ignored, and an unchanged value costs no new layout.
    if (!std::isfinite(constant) || constant == constant_) return;
    constant_ = constant;
    // The parent is marked, not the view, because anchors place the view among its parent's
    // children.
    if (view_) AnchorLayout::setNeedsLayout(view_->parentWidget());
}

void LayoutConstraint::setActive(bool active) {
    // Repeating the current state returns early, so it requests no layout.
    if (active == active_) return;
    active_ = active;
    if (view_) AnchorLayout::setNeedsLayout(view_->parentWidget());
}

} // namespace duet
