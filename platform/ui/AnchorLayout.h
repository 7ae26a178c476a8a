#pragma once

#include <QMarginsF>
#include <QObject>
#include <QRectF>
#include <QSet>

class QWidget;

namespace duet {

class LayoutConstraint;

// Places the children of one view by their LayoutConstraints whenever the view changes
// size or a constraint changes. Children without constraints keep the geometry their
// interface file or a Qt layout gives them; an axis a child's constraints leave open
// keeps its current position or size.
class AnchorLayout : public QObject {
    Q_OBJECT
public:
    // Reads a child's "anchors" text (clauses separated by ';') into constraints. A clause
    // that does not read is skipped with one console line naming `context`.
    static void anchor(QWidget* child, const QString& anchors, const QString& context);
    // Lays the view's children out again on the next main-queue turn (once, however often
    // it is asked before then).
    static void setNeedsLayout(QWidget* view);
    // Lays out the view's own children now, so that code reacting to the view's resize
    // reads their new places rather than the old ones.
    static void layoutChildren(QWidget* view);
    // Lays out the view's subtree now, parents before children.
    static void layoutIfNeeded(QWidget* root);
    // The window's safe-area insets, read by `safe` constraints of every view inside it.
    static void setSafeAreaInsets(QWidget* window, QMarginsF insets);
    static QMarginsF safeAreaInsets(QWidget* window);
    // The part of `view` inside the window's safe area, in the view's coordinates.
    static QRectF safeRect(const QWidget* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit AnchorLayout(QWidget* view);
    static AnchorLayout& of(QWidget* view);
    void layout();
    QRectF place(QWidget* child, QSet<QWidget*>& placing);
    double reference(const LayoutConstraint& c, const QRectF& own, QSet<QWidget*>& placing);
    QWidget* view() const;

    bool pending_ = false;
};

} // namespace duet
