#include "TempDir.h"
#include "UiFixture.h"
#include "app/screens/MainStoryboard.h"
#include "platform/ui/AccessibleView.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Storyboard.h"
#include "promo/screens/InterstitialPresentController.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAccessible>
#include <QAccessibleWidget>
#include <set>

namespace duet::test {
namespace {

std::string said(QAccessibleInterface* node) {
    return "role " + std::to_string(int(node->role())) + " \"" +
           node->text(QAccessible::Name).toStdString() + "\" (" +
           node->text(QAccessible::Description).toStdString() + ")";
}

QStringList actionsOf(QAccessibleInterface* node) {
    QStringList actions;
    if (auto* action = node->actionInterface()) actions = action->actionNames();
    actions.removeAll(QAccessibleActionInterface::setFocusAction());
    return actions;
}

bool isShowing(QAccessibleInterface* node) {
    return !node->state().invisible;
}

// What a person can operate: it offers an action beyond taking the focus.
bool isControl(QAccessibleInterface* node) {
    return !actionsOf(node).isEmpty() || node->role() == QAccessible::List ||
           node->role() == QAccessible::PageTabList;
}

// A screen reader's walk over one screen, as a person would hear it: every control it
// finds must say what it is, what it is called, which outlet it is and what it does, and
// every item of a list must come onto the bus by paging through the list.
class AccessibilityWalkTest : public UiTest {
protected:
    void walk(QAccessibleInterface* node, int depth = 0) {
        ASSERT_LT(depth, 40) << "the tree does not end under " << said(node);
        if (getenv("WALK_DUMP") && node->object() && node->object()->isWidgetType() &&
            AccessibleView::isNamedByOutletOnly(static_cast<QWidget*>(node->object())))
            printf("OUTLET-NAMED ");
        if (getenv("WALK_DUMP"))
            printf("%*s%s state=%d children=%d\n", depth * 2, "", said(node).c_str(),
                   int(node->state().invisible), node->childCount());
        if (!isShowing(node)) return;
        if (node->object()) reached_.insert(node->object());
        if (isControl(node)) expectSpeaks(node);
        if (node->role() == QAccessible::List) expectEveryItemReachable(node);
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            ASSERT_NE(child, nullptr) << said(node) << " child " << i;
            EXPECT_EQ(child->parent(), node) << said(child) << " under " << said(node);
            walk(child, depth + 1);
        }
    }

    void expectSpeaks(QAccessibleInterface* node) {
        EXPECT_NE(node->role(), QAccessible::Client) << said(node);
        EXPECT_NE(node->role(), QAccessible::NoRole) << said(node);
        EXPECT_FALSE(node->text(QAccessible::Name).trimmed().isEmpty()) << said(node);
        EXPECT_FALSE(node->text(QAccessible::Description).isEmpty()) << said(node);
        if (node->role() != QAccessible::List && node->role() != QAccessible::PageTabList &&
            !node->state().disabled) {
            EXPECT_FALSE(actionsOf(node).isEmpty()) << said(node) << " does nothing";
        }
    }

    // Pages through the list and back, collecting the items it shows: each must have come
    // onto the bus once with a name.
    void expectEveryItemReachable(QAccessibleInterface* list) {
        auto* view = qobject_cast<CollectionView*>(list->object());
        ASSERT_NE(view, nullptr) << said(list);
        int items = 0;
        for (int s = 0; s < view->numberOfSections(); ++s)
            items += view->numberOfItems(s);
        std::set<QString> heard;
        const QPointF start = view->contentOffset();
        for (int page = 0; page <= items; ++page) {
            for (int i = 0; i < list->childCount(); ++i) {
                QAccessibleInterface* item = list->child(i);
                EXPECT_EQ(item->role(), QAccessible::ListItem) << said(item);
                EXPECT_FALSE(item->text(QAccessible::Name).isEmpty()) << said(item);
                EXPECT_TRUE(actionsOf(item).contains(QAccessibleActionInterface::pressAction()) ||
                            !view->allowsSelection())
                    << said(item);
                heard.insert(item->text(QAccessible::Description));
            }
            if (!actionsOf(list).contains(QAccessibleActionInterface::nextPageAction())) break;
            list->actionInterface()->doAction(QAccessibleActionInterface::nextPageAction());
        }
        EXPECT_EQ(int(heard.size()), items) << said(list);
        view->setContentOffset(start);
    }

    // The widgets a person can press must all be somewhere on the bus.
    void expectEveryControlReached(QWidget* root) {
        for (QWidget* w : root->findChildren<QWidget*>()) {
            const bool control =
                qobject_cast<QAbstractButton*>(w) || qobject_cast<CollectionView*>(w) ||
                qobject_cast<QAbstractSlider*>(w) || qobject_cast<SegmentedControl*>(w) ||
                !w->findChildren<TapGestureRecognizer*>(Qt::FindDirectChildrenOnly).isEmpty();
            if (!control || AccessibleView::isHiddenFromView(w)) continue;
            EXPECT_TRUE(reached_.count(w)) << w->objectName().toStdString() << " is not on the bus";
        }
    }

    void walkScreen(const std::shared_ptr<ViewController>& screen) {
        reached_.clear();
        window_->setRootViewController(screen);
        window_->show();
        settle();
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window_.get());
        ASSERT_NE(root, nullptr);
        walk(root);
        expectEveryControlReached(window_.get());
        for (const auto& line : consoleLines())
            EXPECT_EQ(line.find("has no accessible name"), std::string::npos) << line;
    }

    TempHome home;
    std::set<QObject*> reached_;
};

TEST_F(AccessibilityWalkTest, EveryStoryboardScreenSpeaksEveryControlAndReachesEveryItem) {
    app::registerMainStoryboard();
    const Storyboard& main = Storyboard::named("Main");
    for (const auto& identifier : main.identifiers()) {
        SCOPED_TRACE(identifier);
        walkScreen(main.instantiateViewController(identifier));
    }
}

TEST_F(AccessibilityWalkTest, InterfaceFileScreensOutsideTheStoryboardSpeakToo) {
    walkScreen(std::make_shared<InterstitialPresentController>());
}

} // namespace
} // namespace duet::test
