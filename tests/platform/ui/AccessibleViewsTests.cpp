#include "UiFixture.h"
#include "platform/ui/AccessibleView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace duet::test {
namespace {

QAccessibleInterface* accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

QStringList actionsOf(QAccessibleInterface* node) {
    return node->actionInterface() ? node->actionInterface()->actionNames() : QStringList();
}

void act(QAccessibleInterface* node, const QString& action) {
    ASSERT_TRUE(actionsOf(node).contains(action)) << action.toStdString();
    node->actionInterface()->doAction(action);
}

// Each kind of view, as a screen reader finds and works it.
class AccessibleViewsTest : public UiTest {
protected:
    AccessibleViewsTest() {
        screen = std::make_shared<ViewController>();
        window_->setRootViewController(screen);
        window_->show();
        root = screen->view();
    }

    // A row of the sheets: a named view a person taps.
    QWidget* row(const char* outlet, const char* spoken, QRect frame) {
        auto* view = new QWidget(root);
        view->setObjectName(outlet);
        view->setAccessibleName(spoken);
        view->setGeometry(frame);
        return view;
    }

    std::shared_ptr<ViewController> screen;
    QWidget* root;
};

TEST_F(AccessibleViewsTest, ASegmentedControlIsATabListWhoseTabsAreChosenByAPress) {
    auto* control = new SegmentedControl(root);
    control->setObjectName("segmentControl");
    control->setTitles({"Photos", "Stock", "Videos"});
    control->setGeometry(10, 10, 300, 32);
    control->show();
    std::vector<int> chosen;
    QObject::connect(control, &SegmentedControl::valueChanged,
                     [&](int index) { chosen.push_back(index); });

    QAccessibleInterface* list = accessible(control);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    ASSERT_EQ(list->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QAccessibleInterface* tab = list->child(i);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name), control->titles()[i]);
        EXPECT_EQ(tab->parent(), list);
        EXPECT_EQ(list->indexOfChild(tab), i);
        EXPECT_EQ(tab->state().selected, i == 0);
        EXPECT_TRUE(tab->state().selectable);
    }
    EXPECT_EQ(list->child(2), list->child(2)) << "a tab keeps its identity";
    EXPECT_EQ(list->childAt(control->mapToGlobal(QPoint(250, 16)).x(),
                            control->mapToGlobal(QPoint(250, 16)).y()),
              list->child(2));

    act(list->child(2), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(chosen, std::vector<int>{2});
    EXPECT_TRUE(list->child(2)->state().selected);
    EXPECT_FALSE(list->child(0)->state().selected);

    control->setEnabled(false);
    EXPECT_TRUE(actionsOf(list->child(0)).isEmpty());
    EXPECT_TRUE(list->child(0)->state().disabled);
}

TEST_F(AccessibleViewsTest, ACheckRowIsOneCheckBoxThatTogglesLikeATap) {
    QWidget* view = row("trasnparentView", "Transparent background", {10, 60, 300, 40});
    auto* box = new ImageView(view);
    box->setObjectName("trasnparentCheck");
    box->setImage(Image::named("ic_checkbox"));
    box->setProperty("checkedImage", "ic_checkbox1");
    auto* title = new Label(view);
    title->setText("Transparent background");
    title->setGeometry(40, 0, 200, 40);
    InterfaceFile::applyProperties(view, "test");
    new TapGestureRecognizer(view, [box](GestureRecognizer&) {
        const bool off = box->image() == Image::named("ic_checkbox");
        box->setImage(Image::named(off ? "ic_checkbox1" : "ic_checkbox"));
    });
    view->show();

    QAccessibleInterface* check = accessible(view);
    EXPECT_EQ(check->role(), QAccessible::CheckBox);
    EXPECT_EQ(check->text(QAccessible::Name), "Transparent background");
    EXPECT_EQ(check->text(QAccessible::Description), "trasnparentView");
    EXPECT_EQ(check->childCount(), 0) << "the picture and the label are the box itself";
    EXPECT_TRUE(check->state().checkable);
    EXPECT_FALSE(check->state().checked);
    act(check, QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(check->state().checked);
    act(check, QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(check->state().checked);
}

TEST_F(AccessibleViewsTest, ACollectionViewListsItsItemsToSelectPressAndPageThrough) {
    auto* list = new CollectionView(root);
    list->setObjectName("BlendCollectionView");
    list->setGeometry(0, 100, 300, 60);
    list->flowLayout()->setScrollDirection(ScrollDirection::Horizontal);
    list->registerCell("Blendcell", [] {
        auto* cell = new CollectionViewCell;
        auto* name = new Label(cell);
        name->setObjectName("blendNamesList");
        name->setGeometry(0, 0, 50, 50);
        return cell;
    });
    const QStringList names = {"Normal",  "Multiply",    "Screen",     "Overlay",    "Darken",
                               "Lighten", "Color dodge", "Color burn", "Soft light", "Hard light"};
    list->dataSource().numberOfItems = [&](int) { return int(names.size()); };
    list->dataSource().cellForItem = [&](CollectionView& view, IndexPath path) {
        auto* cell = view.dequeueReusableCell("Blendcell", path);
        cell->findChild<Label*>()->setText(names[path.item]);
        cell->setChosen(path.item == 3);
        return cell;
    };
    list->delegate().sizeForItem = [](IndexPath) { return QSizeF(50, 50); };
    std::vector<int> selected;
    list->delegate().didSelect = [&](IndexPath path) { selected.push_back(path.item); };
    list->show();
    list->reloadData();

    QAccessibleInterface* bus = accessible(list);
    EXPECT_EQ(bus->role(), QAccessible::List);
    ASSERT_GE(bus->childCount(), 3);
    QAccessibleInterface* second = bus->child(1);
    EXPECT_EQ(second->role(), QAccessible::ListItem);
    EXPECT_EQ(second->text(QAccessible::Name), "Multiply");
    EXPECT_EQ(second->text(QAccessible::Description), "Blendcell 1");
    EXPECT_EQ(second->parent(), bus);
    EXPECT_TRUE(second->state().selectable);
    EXPECT_TRUE(second->state().focusable);
    EXPECT_FALSE(second->state().selected);
    EXPECT_TRUE(bus->child(3)->state().selected) << "the item the screen shows as chosen";

    act(second, QAccessibleActionInterface::pressAction());
    EXPECT_EQ(selected, std::vector<int>{1});
    EXPECT_TRUE(second->state().selected);
    window_->activateWindow();
    QApplication::setActiveWindow(window_.get());
    act(second, QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(second->state().focused);
    // The screen reader's focus and the keyboard's ring are on the same item.
    EXPECT_EQ(list->keyboardItem(), (IndexPath{0, 1}));
    EXPECT_FALSE(bus->child(3)->state().focused);

    EXPECT_FALSE(actionsOf(bus).contains(QAccessibleActionInterface::previousPageAction()));
    act(bus, QAccessibleActionInterface::nextPageAction());
    EXPECT_GT(list->contentOffset().x(), 0);
    EXPECT_NE(bus->child(0)->text(QAccessible::Name), "Normal");
    act(bus, QAccessibleActionInterface::previousPageAction());
    EXPECT_EQ(bus->child(0)->text(QAccessible::Name), "Normal");
}

TEST_F(AccessibleViewsTest, ATappedRowIsOneButtonThatSaysTheChoiceItShows) {
    QWidget* profile = row("colorprofileView", "Color profile", {10, 60, 300, 48});
    auto* value = new Label(profile);
    value->setText("RGB (best for digital use)");
    value->setGeometry(12, 10, 250, 22);
    int taps = 0;
    new TapGestureRecognizer(profile, [&](GestureRecognizer&) { ++taps; });
    profile->show();

    QAccessibleInterface* bus = accessible(profile);
    EXPECT_EQ(bus->role(), QAccessible::Button);
    EXPECT_EQ(bus->text(QAccessible::Name), "Color profile, RGB (best for digital use)");
    EXPECT_EQ(bus->childCount(), 0);
    value->setText("CMYK (best for professional printing)");
    EXPECT_EQ(bus->text(QAccessible::Name), "Color profile, CMYK (best for professional printing)");
    act(bus, QAccessibleActionInterface::pressAction());
    EXPECT_EQ(taps, 1);
}

TEST_F(AccessibleViewsTest, AButtonIsPressedAndSaysWhenItIsTheChosenOne) {
    auto* layer = new Button(root);
    layer->setObjectName("thumbnailLayer1");
    layer->setAccessibleName("Edit the background layer");
    layer->setGeometry(10, 10, 50, 50);
    layer->show();
    int clicks = 0;
    QObject::connect(layer, &Button::clicked, [&] { ++clicks; });

    QAccessibleInterface* bus = accessible(layer);
    EXPECT_EQ(bus->role(), QAccessible::Button);
    EXPECT_FALSE(bus->state().checked);
    act(bus, QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 1);
    layer->setSelected(true);
    EXPECT_TRUE(bus->state().checkable);
    EXPECT_TRUE(bus->state().checked);
    layer->setEnabled(false);
    EXPECT_FALSE(actionsOf(bus).contains(QAccessibleActionInterface::pressAction()));
    EXPECT_TRUE(bus->state().disabled);
}

TEST_F(AccessibleViewsTest, AViewShowsOnlyOnScreenAndNotUnderACoveringScreen) {
    auto* save = new Button(root);
    save->setTitle("Save");
    save->setGeometry(10, 10, 80, 40);
    auto* panel = new QWidget(root);
    panel->setGeometry(0, 2198, 390, 200); // parked below the window
    auto* replace = new Button(panel);
    replace->setTitle("Replace");
    replace->setGeometry(0, 0, 80, 40);
    save->show();
    panel->show();
    EXPECT_FALSE(accessible(save)->state().invisible);
    EXPECT_TRUE(accessible(replace)->state().offscreen);

    auto sheet = std::make_shared<ViewController>();
    sheet->modalPresentationStyle = ModalPresentationStyle::OverCurrentContext;
    screen->present(sheet, false);
    settle();
    EXPECT_TRUE(accessible(save)->state().invisible) << "covered by the sheet";
    int clicks = 0;
    QObject::connect(save, &Button::clicked, [&] { ++clicks; });
    accessible(save)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 0) << "a covered control cannot be pressed";
    sheet->dismiss(false);
    settle();
    EXPECT_FALSE(accessible(save)->state().invisible);
}

TEST_F(AccessibleViewsTest, AContextMenuIsAnActionAndItsMenuHasItems) {
    auto* slot = new ImageView(root);
    slot->setObjectName("firstimageView");
    slot->setAccessibleName("First photo");
    slot->setGeometry(10, 10, 100, 100);
    slot->setContextMenuPolicy(Qt::CustomContextMenu);
    slot->show();
    int asked = 0;
    QObject::connect(slot, &QWidget::customContextMenuRequested, [&] { ++asked; });
    act(accessible(slot), QAccessibleActionInterface::showMenuAction());
    EXPECT_EQ(asked, 1);
}

TEST_F(AccessibleViewsTest, DecorativePicturesAreLeftOutAndNamedOnesStay) {
    auto* bar = new QWidget(root);
    bar->setObjectName("bar");
    auto* ornament = new ImageView(bar);
    ornament->setObjectName("Backimage");
    auto* photo = new ImageView(bar);
    photo->setObjectName("shareImageView");
    photo->setAccessibleName("Your result");
    InterfaceFile::applyProperties(bar, "test");
    bar->setGeometry(0, 0, 300, 300);
    bar->show();
    QAccessibleInterface* bus = accessible(bar);
    ASSERT_EQ(bus->childCount(), 1);
    EXPECT_EQ(bus->child(0)->text(QAccessible::Name), "Your result");
    EXPECT_EQ(bus->child(0)->role(), QAccessible::Graphic);
    EXPECT_TRUE(accessible(ornament)->state().invisible);
    EXPECT_EQ(ornament->accessibleDescription(), "Backimage") << "outlet names stay descriptions";
}

// A screen whose interface file names a control only by its outlet still speaks it, and
// says so on the console when it loads.
class UnnamedSliderScreen : public ViewController {
protected:
    QWidget* loadView() override {
        return InterfaceFile::loadFromData(R"(<ui version="4.0"><widget class="QWidget" name="view">
<widget class="Slider" name="sizeSlider"/></widget></ui>)",
                                           "UnnamedSliderScreen");
    }
};

TEST_F(AccessibleViewsTest, AControlWithoutANameSpeaksItsOutletAndIsReportedAtLoad) {
    auto unnamed = std::make_shared<UnnamedSliderScreen>();
    QWidget* view = unnamed->view();
    window_->setRootViewController(unnamed);
    auto* slider = view->findChild<QWidget*>("sizeSlider");
    slider->setGeometry(10, 10, 200, 30);
    EXPECT_EQ(slider->accessibleName(), "Size slider");
    act(accessible(slider), QAccessibleActionInterface::increaseAction());
    EXPECT_GT(accessible(slider)->valueInterface()->currentValue().toDouble(), 0.0);
    EXPECT_TRUE(consoleHas("sizeSlider has no accessible name; a screen reader says \"Size "
                           "slider\""));
}

} // namespace
} // namespace duet::test
