#include "platform/ui/AlternativeAnchors.h"

#include "platform/ui/AnchorLayout.h"
#include "platform/ui/LayoutConstraint.h"

#include <QWidget>

namespace duet {

namespace {

QList<LayoutConstraint*> unnamedConstraintsOf(QWidget* view) {
    QList<LayoutConstraint*> found;
    for (auto* c : view->findChildren<LayoutConstraint*>(QString(), Qt::FindDirectChildrenOnly))
        if (c->objectName().isEmpty()) found.push_back(c);
    return found;
}

} // namespace

void AlternativeAnchors::add(QWidget* view, const QString& anchors, const QString& context) {
    Pair pair{view, {}, {}};
    const auto before = unnamedConstraintsOf(view);
    for (auto* c : before)
        pair.own.push_back(c);
    AnchorLayout::anchor(view, anchors, context);
    for (auto* c : unnamedConstraintsOf(view)) {
        if (before.contains(c)) continue;
        c->setActive(inUse_);
        pair.alternative.push_back(c);
    }
    if (inUse_)
        for (auto& c : pair.own)
            if (c) c->setActive(false);
    pairs_.push_back(std::move(pair));
}

void AlternativeAnchors::use(bool alternative) {
    if (alternative == inUse_) return;
    inUse_ = alternative;
    for (auto& pair : pairs_) {
        for (auto& c : pair.own)
            if (c) c->setActive(!alternative);
        for (auto& c : pair.alternative)
            if (c) c->setActive(alternative);
        if (pair.view && pair.view->parentWidget())
            AnchorLayout::layoutIfNeeded(pair.view->parentWidget());
    }
}

} // namespace duet
