#include "TempDir.h"
#include "UiFixture.h"
#include "app/screens/MainStoryboard.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/FocusRing.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Label.h"
#include "platform/ui/Storyboard.h"

#include <QApplication>
#include <QTest>
#include <map>

namespace duet::test {
namespace {

// The window sizes a desktop meets: the phone itself, the tablet, a phone fitted to a
// 1366 x 768 laptop, that laptop's screen maximised and full screen, a full-HD screen, the
// phone on its side and the smallest window on its side.
struct WindowCase {
    const char* name;
    QSize size;
    Orientation orientation;
};
const WindowCase windowCases[] = {
    {"phone", {390, 844}, Orientation::Portrait},
    {"tablet", {820, 1180}, Orientation::Portrait},
    {"fitted laptop", {336, 728}, Orientation::Portrait},
    {"laptop maximised", {1366, 728}, Orientation::Portrait},
    {"laptop full screen", {1366, 768}, Orientation::Portrait},
    {"full HD", {1920, 1040}, Orientation::Portrait},
    {"landscape", {844, 390}, Orientation::Landscape},
    {"smallest landscape", {600, 360}, Orientation::Landscape},
};

// An outlet a person sees: a named, shown widget that is not inside a list's cells or a
// scrolled content (those move by design) and is not a stand-in or Qt's own.
bool isShownOutlet(QWidget* w, QWidget* view) {
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith("qt_") || !w->isVisibleTo(view) || w->width() <= 0 ||
        w->height() <= 0 || qobject_cast<FocusRing*>(w))
        return false;
    for (QWidget* p = w->parentWidget(); p && p != view; p = p->parentWidget())
        if (qobject_cast<CollectionViewCell*>(p) || qobject_cast<ScrollView*>(p)) return false;
    return true;
}

// Where each shown outlet lies in the window, by name; with `onScreen`, only those inside
// the window (a panel that waits below the screen is not shown).
std::map<QString, QRect> shownOutlets(QWidget* view, bool onScreen = false) {
    std::map<QString, QRect> out;
    for (QWidget* w : view->findChildren<QWidget*>()) {
        if (!isShownOutlet(w, view)) continue;
        const QRect frame(w->mapTo(view->window(), QPoint(0, 0)), w->size());
        if (onScreen && !view->window()->rect().contains(frame)) continue;
        out[w->objectName()] = frame;
    }
    return out;
}

// The rectangle a person can bring into view: the window, or the taller content of a
// screen that scrolls.
QRect reachable(QWidget* view) {
    return QRect(view->mapTo(view->window(), QPoint(0, 0)), view->size())
        .united(view->window()->rect());
}

class WindowSizeLayoutTest : public UiTest {
protected:
    WindowSizeLayoutTest() {
        app::registerMainStoryboard();
        window_->show();
    }
    std::shared_ptr<ViewController> open(const std::string& identifier, const WindowCase& c) {
        // The window has its size first, as at launch; a resize later is a test of its own.
        window_->setOrientation(c.orientation);
        window_->fitTo({});
        window_->setMinimumSize(1, 1);
        window_->resize(c.size);
        auto screen = Storyboard::named("Main").instantiateViewController(identifier);
        window_->setRootViewController(screen);
        settle();
        AnchorLayout::layoutIfNeeded(window_.get());
        return screen;
    }
    void closeScreen() {
        window_->setRootViewController(nullptr);
        settle();
    }
    TempHome home;
};

// Siblings that stand apart at the phone's size stand apart at every size.
void expectNoNewOverlaps(const std::map<QString, QRect>& phone, const std::map<QString, QRect>& now,
                         QWidget* view, const std::string& where) {
    for (auto a = now.begin(); a != now.end(); ++a) {
        QWidget* wa = view->findChild<QWidget*>(a->first);
        for (auto b = std::next(a); b != now.end(); ++b) {
            QWidget* wb = view->findChild<QWidget*>(b->first);
            if (!wa || !wb || wa->parentWidget() != wb->parentWidget()) continue;
            const auto pa = phone.find(a->first), pb = phone.find(b->first);
            if (pa == phone.end() || pb == phone.end() || pa->second.intersects(pb->second))
                continue;
            EXPECT_FALSE(a->second.intersects(b->second)) << where << ": " << a->first.toStdString()
                                                          << " overlaps " << b->first.toStdString();
        }
    }
}

// A screen's title (its frame wider than its text) never lies over a button of its bar, at
// the phone's size as at any other: a click there would reach the title, not the button.
void expectTitleClearOfButtons(const std::map<QString, QRect>& now, QWidget* view,
                               const std::string& where) {
    const auto title = now.find("titleLabel");
    auto* label = view->findChild<Label*>("titleLabel");
    if (title == now.end() || !label) return;
    for (const auto& [buttonName, buttonFrame] : now) {
        auto* button = view->findChild<Button*>(buttonName);
        if (!button || button->parentWidget() != label->parentWidget()) continue;
        EXPECT_FALSE(title->second.intersects(buttonFrame))
            << where << ": the title covers " << buttonName.toStdString() << " (text "
            << label->sizeHint().width() << " wide)";
    }
}

TEST_F(WindowSizeLayoutTest, EveryOutletOfThePhoneLayoutIsInReachAndApartFromItsNeighbours) {
    for (const auto& identifier : Storyboard::named("Main").identifiers()) {
        auto phoneScreen = open(identifier, windowCases[0]);
        const auto phone = shownOutlets(phoneScreen->view(), true);
        closeScreen();
        for (const auto& c : windowCases) {
            const std::string where = identifier + " at " + c.name;
            auto screen = open(identifier, c);
            QWidget* view = screen->view();
            EXPECT_EQ(window_->size(), c.size) << where;
            const auto now = shownOutlets(view);
            const QRect room = reachable(view);
            for (const auto& [name, frame] : phone) {
                const auto it = now.find(name);
                if (it == now.end()) {
                    ADD_FAILURE() << where << ": " << name.toStdString() << " no longer shows";
                    continue;
                }
                EXPECT_TRUE(room.contains(it->second))
                    << where << ": " << name.toStdString() << " lies outside the window";
            }
            expectNoNewOverlaps(phone, now, view, where);
            expectTitleClearOfButtons(now, view, where);
            closeScreen();
        }
    }
}

// A window resized to a size shows every screen as one opened at that size: no control
// keeps a place worked out from the size before.
TEST_F(WindowSizeLayoutTest, AResizedWindowLaysEveryScreenOutAsOneOpenedAtItsNewSize) {
    for (const auto& identifier : Storyboard::named("Main").identifiers()) {
        for (const auto& c : windowCases) {
            if (c.orientation != Orientation::Portrait) continue;
            const std::string where = identifier + " resized to " + c.name;
            const auto opened = shownOutlets(open(identifier, c)->view());
            closeScreen();
            auto screen = open(identifier, windowCases[0]);
            window_->resize(c.size);
            settle();
            AnchorLayout::layoutIfNeeded(window_.get());
            const auto resized = shownOutlets(screen->view());
            for (const auto& [name, frame] : opened) {
                const auto it = resized.find(name);
                if (it == resized.end()) continue;
                EXPECT_EQ(it->second, frame) << where << ": " << name.toStdString();
            }
            closeScreen();
        }
    }
}

} // namespace
} // namespace duet::test
