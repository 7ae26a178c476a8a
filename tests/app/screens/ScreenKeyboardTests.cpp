#include "TempDir.h"
#include "UiFixture.h"
#include "app/screens/MainStoryboard.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/FocusRing.h"
#include "platform/ui/KeyboardRow.h"
#include "platform/ui/Storyboard.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <set>

namespace duet::test {
namespace {

class ScreenKeyboardTest : public UiTest {
protected:
    ScreenKeyboardTest() {
        app::registerMainStoryboard();
        window_->show();
        QApplication::setActiveWindow(window_.get());
    }
    std::shared_ptr<ViewController> open(const std::string& identifier) {
        auto screen = Storyboard::named("Main").instantiateViewController(identifier);
        window_->setRootViewController(screen);
        settle();
        return screen;
    }
    void close() {
        Animator::shared().finishAll();
        window_->setRootViewController(nullptr);
        settle();
    }
    // The widgets Tab stops at, going once round the screen (or `limit` presses).
    std::vector<QWidget*> tabStops(int limit = 80) {
        std::vector<QWidget*> stops;
        for (int i = 0; i < limit; ++i) {
            QWidget* from =
                QApplication::focusWidget() ? QApplication::focusWidget() : window_.get();
            QTest::keyClick(from, Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            if (!now || (!stops.empty() && now == stops.front())) break;
            stops.push_back(now);
        }
        return stops;
    }
    static std::vector<CollectionView*> shownLists(QWidget* view) {
        std::vector<CollectionView*> lists;
        for (auto* list : view->findChildren<CollectionView*>())
            if (list->isVisibleTo(view->window()) && list->numberOfSections() > 0 &&
                list->numberOfItems(0) > 1 && list->allowsSelection() &&
                view->window()->rect().intersects(
                    QRect(list->mapTo(view->window(), QPoint(0, 0)), list->size())))
                lists.push_back(list);
        return lists;
    }
    // What a person sees change when they choose an item.
    struct Outcome {
        std::vector<IndexPath> selected;
        std::string top;
        long long storedRow;
        bool operator==(const Outcome&) const = default;
    };
    Outcome outcome(CollectionView* list) {
        settle();
        Animator::shared().finishAll();
        return {list->indexPathsForSelectedItems(), window_->topViewController()->className(),
                UserDefaults::standard().integerForKey("Index")};
    }
    TempHome home;
};

TEST_F(ScreenKeyboardTest, TabStaysInTheScreenAndStopsOnceAtEachListAndAtNoCell) {
    for (const auto& identifier : Storyboard::named("Main").identifiers()) {
        SCOPED_TRACE(identifier);
        auto screen = open(identifier);
        const auto stops = tabStops();
        std::set<QWidget*> seen;
        for (QWidget* stop : stops) {
            EXPECT_TRUE(stop == screen->view() || screen->view()->isAncestorOf(stop))
                << stop->objectName().toStdString() << " is not in the screen";
            EXPECT_TRUE(seen.insert(stop).second)
                << "a second stop at " << stop->objectName().toStdString();
            for (QWidget* p = stop->parentWidget(); p; p = p->parentWidget())
                EXPECT_EQ(qobject_cast<CollectionViewCell*>(p), nullptr)
                    << stop->objectName().toStdString() << " is inside a list's cell";
        }
        for (CollectionView* list : shownLists(screen->view()))
            EXPECT_TRUE(seen.count(list)) << list->objectName().toStdString() << " is no Tab stop";
        close();
    }
}

// Enter on the ringed item does what a tap on it does: the same selection, the same screen
// on top, the same stored ratio row.
TEST_F(ScreenKeyboardTest, EnterChoosesTheRingedItemOfEveryListAsATapWould) {
    int lists = 0;
    for (const auto& identifier : Storyboard::named("Main").identifiers()) {
        const auto count = shownLists(open(identifier)->view()).size();
        close();
        for (std::size_t i = 0; i < count; ++i) {
            UserDefaults::standard().set("Index", 0);
            auto byKeys = open(identifier);
            CollectionView* list = shownLists(byKeys->view())[i];
            SCOPED_TRACE(identifier + " " + list->objectName().toStdString());
            list->setFocus(Qt::TabFocusReason);
            const auto start = list->keyboardItem();
            QTest::keyClick(list, Qt::Key_Right);
            if (list->keyboardItem() == start) QTest::keyClick(list, Qt::Key_Down);
            ASSERT_TRUE(list->keyboardItem());
            const IndexPath item = *list->keyboardItem();
            EXPECT_NE(item, start.value_or(IndexPath{-1, -1})) << "the arrows move the ring";
            QTest::keyClick(list, Qt::Key_Return);
            const Outcome keys = outcome(list);
            close();

            UserDefaults::standard().set("Index", 0);
            auto byTap = open(identifier);
            CollectionView* same = shownLists(byTap->view())[i];
            same->scrollToItem(item, ScrollPosition::Nearest, false);
            CollectionViewCell* cell = same->cellForItem(item);
            ASSERT_NE(cell, nullptr);
            QTest::mouseClick(same, Qt::LeftButton, {},
                              cell->geometry().center() - same->contentOffset().toPoint());
            EXPECT_EQ(outcome(same), keys);
            close();
            ++lists;
        }
    }
    EXPECT_GE(lists, 7) << "the tool, look, format, profile and ratio lists";
}

TEST_F(ScreenKeyboardTest, TheSplashShapesAreOneStopWhoseArrowsAndSpacePressAShape) {
    auto screen = open("SplashBlurController");
    auto* strip = screen->view()->findChild<ScrollView*>("shapescrollView");
    ASSERT_NE(strip, nullptr);
    auto* row = strip->findChild<KeyboardRow*>();
    ASSERT_NE(row, nullptr);
    const auto stops = tabStops();
    EXPECT_EQ(std::count(stops.begin(), stops.end(), strip), 1);
    for (auto* b : strip->findChildren<Button*>())
        EXPECT_EQ(std::count(stops.begin(), stops.end(), b), 0) << "shapes are no stops";
    strip->setFocus(Qt::TabFocusReason);
    int pressed = -1;
    auto* third = strip->findChild<Button*>("shapeButton3");
    ASSERT_NE(third, nullptr);
    QObject::connect(third, &Button::clicked, [&] { pressed = 2; });
    QTest::keyClick(strip, Qt::Key_Right);
    QTest::keyClick(strip, Qt::Key_Right);
    EXPECT_EQ(row->current(), 2);
    QTest::keyClick(strip, Qt::Key_Space);
    EXPECT_EQ(pressed, 2);
    close();
}

// The shown rings of a screen: the lists' and those of the buttons over its pictures.
std::vector<QRect> shownRings(QWidget* view) {
    std::vector<QRect> rings;
    for (auto* ring : view->findChildren<FocusRing*>())
        if (ring->isVisibleTo(view->window()))
            rings.emplace_back(ring->mapTo(view, QPoint(0, 0)), ring->size());
    return rings;
}

// The layer thumbnails are photos a dotted frame is lost in: Tab to one shows the lists'
// ring around it, and the ring goes with the focus.
TEST_F(ScreenKeyboardTest, TheLayerThumbnailsShowARingWhileTheKeyboardIsOnThem) {
    auto screen = open("ImageEffectViewController");
    QWidget* view = screen->view();
    const auto stops = tabStops();
    int ringed = 0;
    for (QWidget* stop : stops) {
        stop->setFocus(Qt::TabFocusReason);
        const QRect frame(stop->mapTo(view, QPoint(0, 0)), stop->size());
        const auto rings = shownRings(view);
        const bool around = std::any_of(rings.begin(), rings.end(), [&](const QRect& r) {
            return r.contains(frame) && r != frame;
        });
        const std::string name = stop->objectName().toStdString();
        if (name.starts_with("thumbnailLayer")) {
            EXPECT_TRUE(around) << name << " shows no ring";
            EXPECT_EQ(rings.size(), 1u) << name;
            ++ringed;
        } else if (qobject_cast<Button*>(stop)) {
            EXPECT_FALSE(around) << "a ring stays around " << name;
        }
    }
    EXPECT_EQ(ringed, 2) << "both layers are Tab stops";
    stops.back()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(shownRings(view).empty()) << "the ring goes with the focus";
}

} // namespace
} // namespace duet::test
