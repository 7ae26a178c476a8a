#include "UiFixture.h"
#include "platform/ui/AlertController.h"

#include <QAccessible>
#include <QPushButton>
#include <optional>

namespace duet::test {
namespace {

using Style = AlertController::Action::Style;

class AlertTest : public UiTest {
protected:
    // TEST_F needs a fixture it can build without arguments, which the default value provides. The
    // tablet fixture passes its own profile through the same constructor.
    explicit AlertTest(DeviceProfile profile = DeviceProfile::phone())
        : UiTest(std::move(profile)) {
        root = std::make_shared<ViewController>();
        window_->setRootViewController(root);
        window_->show();
    }
    std::shared_ptr<AlertController> make(AlertController::Style style) {
        auto alert = std::make_shared<AlertController>("Title", "Please try again later.", style);
        alert->addAction({"OK", Style::Default, [this] { chosen.push_back("OK"); }});
        alert->addAction({"Delete", Style::Destructive, [this] { chosen.push_back("Delete"); }});
        alert->addAction({"Cancel", Style::Cancel, [this] { chosen.push_back("Cancel"); }});
        return alert;
    }
    // geometry() is relative to the parent widget, so call this after settle(), once the layout is
    // final. The name has to exist, as the found widget is used directly.
    QRect boxOf(AlertController& alert, const char* name = "alertBox") {
        return alert.view()->findChild<QWidget*>(name)->geometry();
    }
    std::shared_ptr<ViewController> root;
    std::vector<std::string> chosen;
};

TEST_F(AlertTest, AnActionRunsItsHandlerOnlyAfterTheAlertHasClosed) {
    auto alert = make(AlertController::Style::Alert);
    root->present(alert, true);
    settle();
    alert->view()->findChild<QPushButton*>("action1")->click();
    // The click has only begun the closing. By the time the handler runs, root presents nothing,
    // so a handler may present something itself.
    EXPECT_TRUE(chosen.empty());
    settle();
    EXPECT_EQ(chosen, (std::vector<std::string>{"Delete"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

// A screen reader hears an alert by its title, and an action sheet as a dialog.
TEST_F(AlertTest, AnAlertIsHeardAsAnAlertByItsTitle) {
    auto alert = make(AlertController::Style::Alert);
    QAccessibleInterface* bus = QAccessible::queryAccessibleInterface(alert->view());
    EXPECT_EQ(bus->role(), QAccessible::AlertMessage);
    EXPECT_EQ(bus->text(QAccessible::Name), "Title");
    auto sheet = make(AlertController::Style::ActionSheet);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(sheet->view())->role(), QAccessible::Dialog);
}

TEST_F(AlertTest, ATapWhileTheAlertIsStillComingInIsIgnoredAndTheNextOneCounts) {
    auto alert = make(AlertController::Style::Alert);
    root->present(alert, true);
    // There is no settle() after present, so the click and Enter both arrive during the animation.
    // They are dropped, not saved up: nothing is chosen later, and the alert stays open for the
    // next click.
    alert->view()->findChild<QPushButton*>("action1")->click();
    window_->topViewController()->returnPressed();
    settle();
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(root->presentedViewController(), alert.get());
    EXPECT_TRUE(consoleLines().empty()) << consoleLines().front();
    alert->view()->findChild<QPushButton*>("action1")->click();
    settle();
    EXPECT_EQ(chosen, (std::vector<std::string>{"Delete"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(AlertTest, EscChoosesCancel) {
    auto alert = make(AlertController::Style::Alert);
    root->present(alert, false);
    settle();
    window_->topViewController()->escapePressed();
    settle();
    EXPECT_EQ(chosen, (std::vector<std::string>{"Cancel"}));
}

// Enter takes the action the alert shows in bold, and only that one is bold.
TEST_F(AlertTest, EnterChoosesTheActionShownInBold) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, Style>> actions;
        std::optional<std::size_t> preferred;
        std::optional<std::string> bold; // and what Enter chooses
    };
    const std::vector<Case> cases{
        {"a preferred default beside a cancel",
         {{"Don't Allow", Style::Cancel}, {"Allow", Style::Default}},
         1,
         "Allow"},
        {"a cancel, nothing preferred (a privacy prompt)",
         {{"Ask App Not to Track", Style::Cancel}, {"Allow", Style::Default}},
         std::nullopt,
         "Ask App Not to Track"},
        {"no cancel, nothing preferred",
         {{"Allow", Style::Default}, {"Delete", Style::Destructive}},
         std::nullopt,
         std::nullopt},
        {"a single action, nothing preferred", {{"OK", Style::Default}}, std::nullopt, "OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chosen.clear();
        auto alert = std::make_shared<AlertController>("Title", "", AlertController::Style::Alert);
        for (const auto& [title, style] : c.actions)
            alert->addAction({title, style, [this, title] { chosen.push_back(title); }});
        if (c.preferred) alert->setPreferredAction(*c.preferred);
        root->present(alert, false);
        settle();
        std::vector<std::string> bold;
        for (std::size_t i = 0; i < c.actions.size(); ++i) {
            auto* button = alert->view()->findChild<QPushButton*>(QString("action%1").arg(i));
            if (button->styleSheet().contains("font-weight: 600"))
                bold.push_back(c.actions[i].first);
        }
        // A lone action is the only way out, so Enter takes it though it is not stressed.
        if (c.actions.size() > 1) {
            EXPECT_EQ(bold,
                      c.bold ? std::vector<std::string>{*c.bold} : std::vector<std::string>{});
        }
        window_->topViewController()->returnPressed();
        settle();
        EXPECT_EQ(chosen, c.bold ? std::vector<std::string>{*c.bold} : std::vector<std::string>{});
        if (root->presentedViewController()) alert->escapePressed();
        if (root->presentedViewController()) alert->choose(0);
        settle();
        ASSERT_EQ(root->presentedViewController(), nullptr);
    }
}

// Two default actions leave Enter without a clear meaning, so the alert stays open. Naming index 1
// as preferred while it is showing settles the matter, and Enter then picks PNG.
TEST_F(AlertTest, EnterDoesNothingWhenTwoActionsCouldBeMeant) {
    auto alert = std::make_shared<AlertController>("Save?", "", AlertController::Style::Alert);
    alert->addAction({"JPEG", Style::Default, [this] { chosen.push_back("JPEG"); }});
    alert->addAction({"PNG", Style::Default, [this] { chosen.push_back("PNG"); }});
    root->present(alert, false);
    settle();
    alert->returnPressed();
    settle();
    EXPECT_TRUE(chosen.empty());
    alert->setPreferredAction(1);
    alert->returnPressed();
    settle();
    EXPECT_EQ(chosen, (std::vector<std::string>{"PNG"}));
}

TEST_F(AlertTest, OnAPhoneTheAlertIsCentredAndTheActionSheetSitsAboveTheSafeArea) {
    auto alert = make(AlertController::Style::Alert);
    root->present(alert, false);
    settle();
    const QRect box = boxOf(*alert);
    EXPECT_EQ(box.width(), 270);
    // The centre of a screen 390 wide and 844 high is at 195, 422. The tolerance of one allows for
    // QRect rounding its centre to whole pixels.
    EXPECT_NEAR(box.center().x(), 195, 1);
    EXPECT_NEAR(box.center().y(), 422, 1);
    alert->escapePressed();
    settle();

    auto sheet = make(AlertController::Style::ActionSheet);
    root->present(sheet, false);
    settle();
    const QRect cancel = boxOf(*sheet, "cancelBox");
    // QRect::bottom() is the last row inside the box, so one is added to get its lower edge. That
    // edge lies at 802, which is 844 less the 34 and 8 kept free below it.
    EXPECT_EQ(cancel.bottom() + 1, 844 - 34 - 8);
    EXPECT_LT(boxOf(*sheet).bottom(), cancel.top());
    EXPECT_EQ(sheet->view()->findChild<QPushButton*>("action2")->parentWidget()->objectName(),
              "cancelBox");
}

// In a wide window an action sheet keeps the readable width of the other sheets, centred;
// at the phone's width it spans the window less its margins.
TEST_F(AlertTest, AnActionSheetKeepsAReadableWidthCentredInAWideWindow) {
    const struct {
        int windowWidth;
        int left, width;
    } cases[] = {{390, 8, 374}, {820, 8, 804}, {1366, 281, 804}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windowWidth);
        window_->setMinimumSize(1, 1);
        window_->resize(c.windowWidth, 768);
        auto sheet = make(AlertController::Style::ActionSheet);
        root->present(sheet, false);
        settle();
        for (const char* name : {"alertBox", "cancelBox"}) {
            EXPECT_EQ(boxOf(*sheet, name).left(), c.left) << name;
            EXPECT_EQ(boxOf(*sheet, name).width(), c.width) << name;
        }
        sheet->escapePressed();
        settle();
    }
}

class TabletAlertTest : public AlertTest {
protected:
    TabletAlertTest() : AlertTest(DeviceProfile::tablet()) {}
};

TEST_F(TabletAlertTest, AnActionSheetBecomesAPopoverBesideItsSourceRectangle) {
    auto sheet = make(AlertController::Style::ActionSheet);
    sheet->setPopoverSourceRect(QRectF(600, 100, 100, 40));
    root->present(sheet, false);
    settle();
    const QRect box = boxOf(*sheet);
    // The source rectangle starts at 100 and is 40 high, so it ends at 140, and the popover begins
    // 8 below that.
    EXPECT_EQ(box.top(), 148) << "just below the source";
    EXPECT_LE(box.right(), 820 - 8);
    EXPECT_EQ(sheet->view()->findChild<QWidget*>("cancelBox"), nullptr)
        << "cancel sits in the popover";
}

} // namespace
} // namespace duet::test
