#include "TempDir.h"
#include "UiFixture.h"
#include "app/screens/MainStoryboard.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/Storyboard.h"

namespace duet::test {
namespace {

class MainStoryboardTest : public UiTest {
protected:
    // A person with a screen reader hears every named view on screen: its outlet name as its
    // description and a spoken name. Cells describe themselves by reuse identifier and row.
    static void expectEveryOutletSpeaks(QWidget& view) {
        for (QWidget* w : view.findChildren<QWidget*>()) {
            const QString name = w->objectName();
            if (name.isEmpty() || name.startsWith("qt_") || !w->isVisibleTo(&view) ||
                qobject_cast<CollectionViewCell*>(w))
                continue;
            EXPECT_EQ(w->accessibleDescription(), name) << name.toStdString();
            EXPECT_FALSE(w->accessibleName().isEmpty()) << name.toStdString();
        }
    }

    TempHome home;
};

// Every scene loads its interface file with every outlet and every anchor it names, and
// its first screen is the home screen's identifier.
TEST_F(MainStoryboardTest, EverySceneLoadsWithoutAMissingOutletOrAnUnreadableLayout) {
    app::registerMainStoryboard();
    const Storyboard& main = Storyboard::named("Main");
    EXPECT_EQ(main.initialIdentifier(), "ViewController");
    ASSERT_FALSE(main.identifiers().empty());
    for (const auto& identifier : main.identifiers()) {
        SCOPED_TRACE(identifier);
        auto screen = main.instantiateViewController(identifier);
        ASSERT_NE(screen, nullptr);
        window_->setRootViewController(screen);
        window_->show();
        settle();
        EXPECT_EQ(screen->view()->accessibleDescription(),
                  QString::fromStdString(screen->className()));
        expectEveryOutletSpeaks(*screen->view());
        for (const auto& line : consoleLines()) {
            EXPECT_EQ(line.find("Outlet "), std::string::npos) << line;
            EXPECT_EQ(line.find("interface file"), std::string::npos) << line;
            EXPECT_EQ(line.find("Layout of"), std::string::npos) << line;
        }
    }
}

} // namespace
} // namespace duet::test
