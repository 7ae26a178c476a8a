#include "UiFixture.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Animator.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ViewLayer.h"

namespace duet::test {
namespace {

class AnchorLayoutTest : public UiTest {
protected:
    // The odd starting frame (1, 2, 30, 40) lets a test tell a coordinate no rule has touched from
    // one a rule has set to 0. The parent owns the widget, and the object name is what "@name" in
    // a sibling's clause refers to.
    QWidget* child(const QString& name, const QString& anchors) {
        auto* w = new QWidget(&parent);
        w->setObjectName(name);
        w->setGeometry(1, 2, 30, 40);
        AnchorLayout::anchor(w, anchors, "test");
        return w;
    }
    QRect place(const QString& anchors) {
        QWidget* w = child("subject", anchors);
        AnchorLayout::layoutIfNeeded(&parent);
        return w->geometry();
    }
    QWidget parent;
};

TEST_F(AnchorLayoutTest, EachCombinationOfRulesPlacesTheView) {
    parent.resize(200, 400);
    // Worked in a 200 x 400 parent: left 10 and right 20 leave 200 - 10 - 20 = 170 of width;
    // right=10 with width=50 gives x = 200 - 10 - 50 = 140; centerY=-20 with height 40 gives y =
    // 200 - 20 - 20 = 160. In the fourth row the width, 200 * 0.5 = 100, has to be settled before
    // the height can become 50.
    const struct {
        const char* anchors;
        QRect expected;
    } cases[] = {
        {"left=10; right=20; top=5; bottom=15", {10, 5, 170, 380}},
        {"right=10; bottom=10; width=50; height=60", {140, 330, 50, 60}},
        {"centerX=0; centerY=-20; width=100; height=40", {50, 160, 100, 40}},
        {"left=10; width=parent*0.5; top=0; height=width*0.5", {10, 0, 100, 50}},
        {"left=10", {10, 2, 30, 40}},               // what the rules leave open stays
        {"top=safe; bottom=safe", {1, 0, 30, 400}}, // outside a window: no insets
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anchors);
        EXPECT_EQ(place(c.anchors), c.expected);
        // The next case makes a child with the same name, so the old one must be gone first;
        // deleting it also takes it out of the parent.
        delete parent.findChild<QWidget*>("subject");
    }
}

// A title 40 points wide in a centred frame beside a button whose right edge is at 60.
class FortyWide : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {40, 20}; }
};

TEST_F(AnchorLayoutTest, AViewKeptClearOfAnEdgeNarrowsAboutItsCentreWhileItsContentFits) {
    const struct {
        int parentWidth;
        QRect expected;
    } cases[] = {
        {300, {70, 0, 160, 20}}, // clear already: untouched
        {200, {62, 0, 76, 20}},  // narrowed, still centred
        {160, {62, 0, 78, 20}},  // no room about the centre: starts at the edge
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parentWidth);
        parent.resize(c.parentWidth, 100);
        auto* button = child("button", "left=10; top=0; width=50; height=20");
        auto* title = new FortyWide(&parent);
        AnchorLayout::anchor(title,
                             "centerX=0; top=0; width=160; height=20; maxWidth=parent-40; "
                             "clearLeft=@button.right+2",
                             "test");
        AnchorLayout::layoutIfNeeded(&parent);
        EXPECT_EQ(title->geometry(), c.expected);
        delete title;
        delete button;
    }
}

TEST_F(AnchorLayoutTest, SiblingsArePlacedBeforeTheViewsThatReadThem) {
    parent.resize(200, 400);
    // Anchored before the header exists, so the sibling's name has to be resolved at layout time.
    // The header then yields top = 10 + 50 + 8 = 68 and width = 200 - 16 - 16 = 168.
    QWidget* below =
        child("below", "top=@header.bottom+8; left=@header.left; width=@header.width; height=20");
    QWidget* header = child("header", "left=16; right=16; top=10; height=50");
    AnchorLayout::layoutIfNeeded(&parent);
    EXPECT_EQ(header->geometry(), QRect(16, 10, 168, 50));
    EXPECT_EQ(below->geometry(), QRect(16, 68, 168, 20));
}

TEST_F(AnchorLayoutTest, AChangedConstantLaysOutOnTheNextTurnOrAtOnceWhenAsked) {
    parent.resize(200, 400);
    QWidget* w = child("sheet", "left=0; right=0; bottom=0; height=480 #viewHeightConst");
    AnchorLayout::layoutIfNeeded(&parent);
    // The word after "#" is the rule's object name, and the rule is found as a child of the widget
    // it acts on.
    auto* height = w->findChild<LayoutConstraint*>("viewHeightConst");
    ASSERT_NE(height, nullptr);
    // The new constant waits for the queue, so the height still reads 480 on the next line. Once
    // the queue has run, bottom=0 holds the lower edge at 400 and y becomes 400 - 360 = 40.
    height->setConstant(360);
    EXPECT_EQ(w->height(), 480);
    queue_->runPending();
    EXPECT_EQ(w->geometry(), QRect(0, 40, 200, 360));
    height->setActive(false);
    AnchorLayout::layoutIfNeeded(&parent);
    EXPECT_EQ(w->height(), 360) << "an inactive rule leaves the size where it was";
}

TEST_F(AnchorLayoutTest, SafeAreaComesFromTheWindow) {
    auto* view = new QWidget(window_->content());
    AnchorLayout::anchor(view, "top=safe; bottom=safe; left=safe; right=safe", "test");
    AnchorLayout::layoutIfNeeded(window_.get());
    EXPECT_EQ(view->geometry(), QRect(0, 47, 390, 844 - 47 - 34));
    // Turning the window changes the insets as well as the size: 47 above and 34 below become 47
    // on each side and 21 below. The same rules must give the new frame without being anchored
    // again.
    window_->setOrientation(Orientation::Landscape);
    AnchorLayout::layoutIfNeeded(window_.get());
    EXPECT_EQ(view->geometry(), QRect(47, 0, 844 - 94, 390 - 21));
}

TEST_F(AnchorLayoutTest, ATransformMovesAndScalesAboutTheCentreOfTheLaidOutFrame) {
    parent.resize(200, 400);
    QWidget* w = child("card", "left=50; top=50; width=100; height=100");
    AnchorLayout::layoutIfNeeded(&parent);
    // The laid-out frame has its centre at (100, 100). Doubled about that point it covers (0, 0,
    // 200, 200), and the shift by (10, 20) then moves its corner to (10, 20).
    ViewLayer::of(w).setTransform({10, 20}, {2, 2});
    EXPECT_EQ(w->geometry(), QRect(10, 20, 200, 200));
    parent.resize(300, 400); // a new layout keeps the transform on the new frame
    AnchorLayout::layoutIfNeeded(&parent);
    EXPECT_EQ(w->geometry(), QRect(10, 20, 200, 200));
    // A scale left out counts as 1, so the plain laid-out frame comes back. It has to be kept
    // apart from the widget's geometry, which held the transformed one.
    ViewLayer::of(w).setTransform({0, 0});
    EXPECT_EQ(w->geometry(), QRect(50, 50, 100, 100));
}

TEST_F(AnchorLayoutTest, AClauseReadsIntoItsPartsOrSaysWhyNot) {
    using A = LayoutConstraint::Attribute;
    using T = LayoutConstraint::Target;
    // With no target written, an edge or centre refers to the parent while a width or height is
    // absolute. A target without an edge of its own takes the attribute on the left, so
    // "bottom=safe" reads the safe area's bottom.
    const struct {
        const char* clause;
        A attribute;
        T target;
        const char* sibling;
        A targetAttribute;
        double multiplier, constant;
        const char* name;
    } good[] = {
        {"left=10", A::Left, T::Parent, "", A::Left, 1, 10, ""},
        {" height = 480 # viewHeightConst ", A::Height, T::Absolute, "", A::Height, 1, 480,
         "viewHeightConst"},
        {"top=@header.bottom+8", A::Top, T::Sibling, "header", A::Bottom, 1, 8, ""},
        {"top=@header.bottom - 2.5", A::Top, T::Sibling, "header", A::Bottom, 1, -2.5, ""},
        {"height=width*0.75", A::Height, T::Self, "", A::Width, 0.75, 0, ""},
        {"width=parent*-0.5 + 4", A::Width, T::Parent, "", A::Width, -0.5, 4, ""},
        {"bottom=safe", A::Bottom, T::SafeArea, "", A::Bottom, 1, 0, ""},
        {"centerY=-20", A::CenterY, T::Parent, "", A::CenterY, 1, -20, ""},
    };
    for (const auto& c : good) {
        SCOPED_TRACE(c.clause);
        QString error;
        auto* rule = LayoutConstraint::parse(&parent, c.clause, &error);
        ASSERT_NE(rule, nullptr) << error.toStdString();
        EXPECT_EQ(rule->attribute(), c.attribute);
        EXPECT_EQ(rule->target(), c.target);
        EXPECT_EQ(rule->sibling(), c.sibling);
        EXPECT_EQ(rule->targetAttribute(), c.targetAttribute);
        EXPECT_EQ(rule->multiplier(), c.multiplier);
        EXPECT_EQ(rule->constant(), c.constant);
        EXPECT_EQ(rule->objectName(), c.name);
    }
    // Malformed clauses fall into kinds with their own messages: a shape that cannot be read, a
    // sibling edge or a target that is unknown, and digits that form no number. The message quotes
    // the clause in full.
    const struct {
        const char* clause;
        const char* error;
    } bad[] = {
        {"top", "cannot read \"top\""},
        {"top=", "cannot read \"top=\""},
        {"=8", "cannot read \"=8\""},
        {"middle=8", "cannot read \"middle=8\""},
        {"top=+", "cannot read \"top=+\""},
        {"top=@header", "cannot read \"top=@header\""},
        {"width=*2", "cannot read \"width=*2\""},
        {"left=10 #", "cannot read \"left=10 #\""},
        {"left=10 and more", "cannot read \"left=10 and more\""},
        {"top=@header.nowhere", "unknown edge in \"top=@header.nowhere\""},
        {"top=parent8", "unknown attribute in \"top=parent8\""},
        {"left=1.2.3", "bad number in \"left=1.2.3\""},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.clause);
        QString error;
        EXPECT_EQ(LayoutConstraint::parse(&parent, c.clause, &error), nullptr);
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
} // namespace duet::test
