#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/ProgressOverlay.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>

namespace duet::test {
namespace {

// A screen of named buttons in a row, each counting its presses.
class ButtonsController : public ViewController {
public:
    explicit ButtonsController(std::vector<std::string> names) : names_(std::move(names)) {}
    void viewDidLoad() override {
        int x = 10;
        for (const auto& name : names_) {
            auto* b = new Button(view());
            b->setObjectName(QString::fromStdString(name));
            b->setGeometry(x, 100, 60, 30);
            x += 70;
            QObject::connect(b, &Button::clicked, b, [this, name] { pressed.push_back(name); });
        }
    }
    Button* button(const char* name) { return view()->findChild<Button*>(name); }
    void returnPressed() override { pressed.push_back("default"); }
    std::vector<std::string> pressed;

private:
    std::vector<std::string> names_;
};

class FocusScopeTest : public UiTest {
protected:
    FocusScopeTest() {
        window_->setRootViewController(root);
        window_->show();
        QApplication::setActiveWindow(window_.get());
    }
    static std::string focused() {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName().toStdString() : "";
    }
    std::vector<std::string> tabs(int count, bool back = false) {
        std::vector<std::string> order;
        for (int i = 0; i < count; ++i) {
            QWidget* target =
                QApplication::focusWidget() ? QApplication::focusWidget() : window_.get();
            QTest::keyClick(target, back ? Qt::Key_Backtab : Qt::Key_Tab,
                            back ? Qt::ShiftModifier : Qt::NoModifier);
            order.push_back(focused());
        }
        return order;
    }
    std::shared_ptr<ButtonsController> over(std::vector<std::string> names) {
        auto top = std::make_shared<ButtonsController>(std::move(names));
        top->modalPresentationStyle = ModalPresentationStyle::OverCurrentContext;
        return top;
    }

    std::shared_ptr<ButtonsController> root =
        std::make_shared<ButtonsController>(std::vector<std::string>{"privacy", "next"});
};

TEST_F(FocusScopeTest, TabWalksTheTopScreenOnlyAndWrapsRound) {
    EXPECT_EQ(tabs(3), (std::vector<std::string>{"privacy", "next", "privacy"}));
    auto sheet = over({"back", "download"});
    root->present(sheet, true);
    settle();
    EXPECT_TRUE(root->view()->isVisible()) << "the covered screen still shows beneath";
    EXPECT_EQ(tabs(3), (std::vector<std::string>{"back", "download", "back"}));
    EXPECT_EQ(tabs(2, true), (std::vector<std::string>{"download", "back"}));
}

TEST_F(FocusScopeTest, APresentationTakesTheFocusAwayFromTheCoveredScreenAndGivesItBack) {
    root->button("next")->setFocus(Qt::TabFocusReason);
    auto alert = over({"ok"});
    root->present(alert, true);
    EXPECT_EQ(QApplication::focusWidget(), alert->view()) << "in the new screen at once";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(root->pressed.empty()) << "Space no longer reaches the covered button";
    settle();
    root->button("privacy")->setFocus(Qt::MouseFocusReason); // a stray focus request
    EXPECT_NE(focused(), "privacy");
    alert->dismiss(true);
    settle();
    EXPECT_EQ(focused(), "next") << "back where the person left off";
}

TEST_F(FocusScopeTest, TheProgressOverlayHoldsTheKeyboardUntilItGoes) {
    root->button("privacy")->setFocus(Qt::TabFocusReason);
    ProgressOverlay::show("Please Wait...");
    EXPECT_EQ(FocusScope::of(window_.get()), ProgressOverlay::current());
    EXPECT_EQ(tabs(2), (std::vector<std::string>{"progressOverlay", "progressOverlay"}));
    ProgressOverlay::dismiss();
    EXPECT_EQ(FocusScope::of(window_.get()), root->view());
    EXPECT_TRUE(root->view()->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == root->view());
}

TEST_F(FocusScopeTest, EnterPressesTheButtonTheKeyboardIsOnElseTheScreensDefault) {
    auto sheet = over({"back", "download"});
    root->present(sheet, true);
    settle();
    QTest::keyClick(window_.get(), Qt::Key_Return);
    EXPECT_EQ(sheet->pressed, (std::vector<std::string>{"default"})) << "no ring yet";
    tabs(1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(sheet->pressed, (std::vector<std::string>{"default", "back", "back"}));
    auto* notes = new QCheckBox("Notes", sheet->view());
    notes->setObjectName("notes");
    notes->show();
    for (int i = 0; i < 4 && focused() != "notes"; ++i)
        tabs(1);
    ASSERT_EQ(focused(), "notes");
    QTest::keyClick(notes, Qt::Key_Return);
    EXPECT_FALSE(notes->isChecked()) << "Space toggles a check box; Enter is the default's";
    EXPECT_EQ(sheet->pressed.back(), "default");
    EXPECT_TRUE(root->pressed.empty());
}

TEST_F(FocusScopeTest, AListIsOneTabStop) {
    auto* list = new CollectionView(root->view());
    list->setObjectName("list");
    list->setGeometry(0, 200, 300, 100);
    list->dataSource().numberOfItems = [](int) { return 20; };
    list->reloadData();
    list->show();
    EXPECT_EQ(tabs(4), (std::vector<std::string>{"privacy", "next", "list", "privacy"}));
}

} // namespace
} // namespace duet::test
