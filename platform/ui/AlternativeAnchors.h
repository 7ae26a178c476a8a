#pragma once

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <vector>

class QWidget;

namespace duet {

class LayoutConstraint;

// A second placement for some of a screen's views, for a window of another shape (a wide,
// short one): each view's anchors from its interface file and the alternative are both
// kept, and one set is active at a time. Named constraints (outlets a screen changes) stay
// active in both, so what the screen sets through them holds either way.
class AlternativeAnchors {
public:
    // Reads the alternative anchors of `view`, inactive until `use(true)`.
    void add(QWidget* view, const QString& anchors, const QString& context);
    // True: the alternatives; false: the interface file's own. Lays the views out again.
    void use(bool alternative);
    bool inUse() const { return inUse_; }

    // A window wider than tall and too short for a phone's column of controls (a phone on
    // its side, a laptop's screen): where screens put their parts side by side.
    static bool isWideAndShort(QSize size) {
        return size.width() > size.height() && size.height() < wideAndShortBelow;
    }
    static constexpr int wideAndShortBelow = 600;

private:
    struct Pair {
        QPointer<QWidget> view;
        QList<QPointer<LayoutConstraint>> own, alternative;
    };
    std::vector<Pair> pairs_;
    bool inUse_ = false;
};

} // namespace duet
