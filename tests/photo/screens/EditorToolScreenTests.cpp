// The editor's tool bar, layer picker, lists, replace strip and discard sheet.
#include "EditorScreenFixture.h"
#include "photo/screens/AdjustCollectionViewCell.h"
#include "photo/screens/BlendCollectionViewCell.h"
#include "photo/screens/ImageEffectCollectionViewCell.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ViewLayer.h"

#include <QTest>

namespace duet::test {
namespace {

const QColor kHighlight(147, 85, 214);

class EditorToolScreenTest : public EditorScreenTest {
protected:
    explicit EditorToolScreenTest(DeviceProfile profile = DeviceProfile::phone())
        : EditorScreenTest(std::move(profile)) {}

    CollectionView* list(const char* name) const { return find<CollectionView>(name); }
    QColor labelColor(const char* name) const {
        return find<Label>(name)->palette().color(QPalette::WindowText);
    }
    double border(const char* name) const {
        const ViewLayer* layer = ViewLayer::find(find<QWidget>(name));
        return layer ? layer->borderWidth() : 0;
    }
    ImageEffectCollectionViewCell* replaceCell(int row) const {
        return static_cast<ImageEffectCollectionViewCell*>(
            list("replaceCollectionView")->cellForItem({0, row}));
    }
};

TEST_F(EditorToolScreenTest, EachToolButtonShowsItsListAndMarksItself) {
    struct Row {
        const char* button;
        int selection;
        const char* list;
        const char* label;
        const char* iconOutlet;
        const char* icon;
        bool pickerShown, centerShown, sliderShown;
    };
    const Row rows[] = {
        {"ReplaceOutlet", 0, "replaceCollectionView", "Replacetxt", "ReplaceImg", "ic_replace1",
         false, false, false},
        {"blendOutlet", 1, "BlendCollectionView", "BlendTxt", "BlendImg", "ic_blend1", true, false,
         true},
        {"filterOutlet", 2, "filterCollectionView", "FilterTxt", "FilterImg", "ic_filters1", true,
         false, true},
        {"AdjustOutlet", 3, "AdjustCollectionView", "AdjustTxt", "AdjustImg", "ic_adjust1", true,
         true, true},
    };
    open();
    editor->FirstImageAction();
    editor->FilterBtn();
    editor->didSelectRow(4);
    const SliderSetting slider = editor->session()->slider();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        click(row.button);
        EXPECT_EQ(editor->ButtonSelection, row.selection);
        for (const Row& other : rows) {
            const bool active = &other == &row;
            EXPECT_EQ(list(other.list)->isVisibleTo(editor->view()), active) << other.list;
            EXPECT_EQ(labelColor(other.label), active ? kHighlight : QColor(Qt::black));
            EXPECT_EQ(find<Button>(other.button)->isSelected(), active) << "heard as chosen";
            EXPECT_EQ(find<ImageView>(other.iconOutlet)->image(),
                      Image::named(active ? other.icon
                                          : std::string(other.icon, strlen(other.icon) - 1)));
        }
        for (const char* picker : {"thumbnailLayer1", "thumbnailLayer2", "thumbnailImg1"})
            EXPECT_EQ(find<QWidget>(picker)->isVisibleTo(editor->view()), row.pickerShown);
        EXPECT_EQ(find<QWidget>("CenterImageView")->isVisibleTo(editor->view()), row.centerShown);
        EXPECT_EQ(find<Slider>("AdjustSlider")->isVisibleTo(editor->view()), row.sliderShown);
        // Switching tools keeps the row, the layer and the slider.
        EXPECT_EQ(editor->index, 4);
        EXPECT_EQ(editor->imagSelection, backgroundTarget);
        EXPECT_FLOAT_EQ(find<Slider>("AdjustSlider")->maximumValue(), float(slider.maximum));
    }
}

TEST_F(EditorToolScreenTest, TheLayerPickerMarksOneButton) {
    struct Row {
        const char* button;
        int selection;
    };
    open();
    EXPECT_EQ(border("thumbnailLayer2"), 2.0) << "the foreground is chosen at first";
    EXPECT_EQ(find<ImageView>("thumbnailImg1")->image(), photo1);
    EXPECT_EQ(find<ImageView>("thumbnailImg2")->image(), photo0);
    click("AdjustOutlet");
    for (const Row& row :
         {Row{"thumbnailLayer1", 1}, Row{"centerthumbnail", 3}, Row{"thumbnailLayer2", 2}}) {
        SCOPED_TRACE(row.button);
        click(row.button);
        EXPECT_EQ(editor->imagSelection, row.selection);
        for (const char* other : {"thumbnailLayer1", "thumbnailLayer2", "centerthumbnail"}) {
            EXPECT_EQ(border(other), other == std::string(row.button) ? 2.0 : 0.0) << other;
            EXPECT_EQ(find<Button>(other)->isSelected(), other == std::string(row.button));
        }
    }
}

TEST_F(EditorToolScreenTest, BlendAndAdjustCellsShowTheChosenRow) {
    open();
    auto* blends = list("BlendCollectionView");
    EXPECT_EQ(blends->numberOfItems(0), 18);
    blends->delegate().didSelect({0, 2});
    auto* chosen = static_cast<BlendCollectionViewCell*>(blends->cellForItem({0, 2}));
    auto* plain = static_cast<BlendCollectionViewCell*>(blends->cellForItem({0, 1}));
    ASSERT_TRUE(chosen && plain);
    EXPECT_EQ(chosen->blendNamesList->text(), "SCREEN");
    EXPECT_EQ(ViewLayer::of(chosen->ring()).borderWidth(), 2.0);
    EXPECT_EQ(ViewLayer::of(chosen->ring()).borderColor(), QColor(Qt::red));
    EXPECT_EQ(ViewLayer::of(plain->ring()).borderWidth(), 0.0);
    EXPECT_TRUE(chosen->isChosen()) << "heard as the selected item";
    EXPECT_FALSE(plain->isChosen());
    EXPECT_NE(chosen->ShowImage->image(), nullptr) << "the model picture in the row's mode";
    EXPECT_EQ(list("filterCollectionView")->numberOfItems(0), 16);

    click("AdjustOutlet");
    auto* adjustments = list("AdjustCollectionView");
    adjustments->delegate().didSelect({0, 7});
    adjustments->scrollToItem({0, 7}, ScrollPosition::End, false);
    auto* vignette = static_cast<AdjustCollectionViewCell*>(adjustments->cellForItem({0, 7}));
    auto* hue = static_cast<AdjustCollectionViewCell*>(adjustments->cellForItem({0, 6}));
    ASSERT_TRUE(vignette && hue);
    EXPECT_EQ(vignette->ShowImage->image(), Image::named("ic_vignette"));
    EXPECT_EQ(vignette->blendNamesList->palette().color(QPalette::WindowText), kHighlight);
    EXPECT_EQ(hue->ShowImage->image(), Image::named("ic_hue"));
    EXPECT_TRUE(vignette->isChosen());
    EXPECT_FALSE(hue->isChosen());
    EXPECT_EQ(hue->blendNamesList->text(), "hue");
}

TEST_F(EditorToolScreenTest, RemovingPhotoZeroTwiceSendsItBackToTheHomeScreen) {
    open();
    click("ReplaceOutlet");
    ASSERT_EQ(list("replaceCollectionView")->numberOfItems(0), 3);
    EXPECT_TRUE(replaceCell(0)->CloseOutlet->isVisibleTo(replaceCell(0)));
    EXPECT_TRUE(replaceCell(1)->CloseOutlet->isVisibleTo(replaceCell(1)));
    EXPECT_FALSE(replaceCell(2)->CloseOutlet->isVisibleTo(replaceCell(2)));
    QTest::mouseClick(replaceCell(0)->CloseOutlet, Qt::LeftButton);
    EXPECT_EQ(editor->bothImgCount, 1);
    EXPECT_TRUE(editor->isRemoved(0));
    EXPECT_EQ(replaceCell(0)->ShowImage->image(), Image::named("ic_addimage"));
    for (const char* tool : {"blendOutlet", "filterOutlet", "AdjustOutlet"})
        EXPECT_FALSE(find<Button>(tool)->isEnabled()) << tool;
    EXPECT_TRUE(find<Button>("ReplaceOutlet")->isEnabled());
    // The strip remembers the removal when it is shown again.
    click("ReplaceOutlet");
    EXPECT_EQ(replaceCell(0)->ShowImage->image(), Image::named("ic_addimage"));
    EXPECT_EQ(presented(), nullptr);
    EXPECT_TRUE(homeScreen->requests.empty());

    list("replaceCollectionView")->delegate().didSelect({0, 0});
    settle();
    ASSERT_EQ(homeScreen->requests.size(), 1u);
    EXPECT_EQ(homeScreen->requests[0], std::make_pair(0, true));
    EXPECT_EQ(homeScreen->presentedViewController(), nullptr) << "the editor closed";
}

TEST_F(EditorToolScreenTest, ReplaceRowsAfterRemovals) {
    struct Case {
        const char* name;
        std::vector<int> taps;
        std::optional<int> slot; // what the home screen is asked, if anything
    };
    for (const Case& c :
         {Case{"photo 1 twice", {1, 1}, 1}, Case{"both, then the add cell", {0, 1, 2}, 2},
          Case{"the add cell", {2}, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        homeScreen->requests.clear();
        open();
        click("ReplaceOutlet");
        for (int row : c.taps)
            list("replaceCollectionView")->delegate().didSelect({0, row});
        settle();
        EXPECT_EQ(homeScreen->presentedViewController(), nullptr) << "the editor closed";
        if (c.slot) {
            ASSERT_EQ(homeScreen->requests.size(), 1u);
            EXPECT_EQ(homeScreen->requests[0].first, *c.slot);
        } else {
            EXPECT_TRUE(homeScreen->requests.empty());
        }
    }
}

TEST_F(EditorToolScreenTest, RemovingPhotoOneAlsoDisablesTheReplaceButton) {
    open();
    click("ReplaceOutlet");
    list("replaceCollectionView")->delegate().didSelect({0, 1});
    EXPECT_FALSE(find<Button>("ReplaceOutlet")->isEnabled());
    EXPECT_FALSE(replaceCell(1)->CloseOutlet->isVisibleTo(replaceCell(1)));
    EXPECT_EQ(presented(), nullptr);
}

TEST_F(EditorToolScreenTest, TheDeleteKeyRemovesTheSelectedPhoto) {
    open();
    click("ReplaceOutlet");
    auto* strip = list("replaceCollectionView");
    strip->selectItem({0, 1});
    QTest::keyClick(strip, Qt::Key_Delete);
    EXPECT_TRUE(editor->isRemoved(1));
    EXPECT_EQ(editor->bothImgCount, 1);
    // Again on the removed photo: nothing more, and the editor stays.
    strip->selectItem({0, 1});
    QTest::keyClick(strip, Qt::Key_Delete);
    EXPECT_EQ(editor->bothImgCount, 1);
    EXPECT_TRUE(homeScreen->requests.empty());
    EXPECT_EQ(homeScreen->presentedViewController(), editor.get());
}

TEST_F(EditorToolScreenTest, BackOnAPhoneAsksWithDiscardAndCancel) {
    open();
    click("backButton");
    settle();
    auto* sheet = dynamic_cast<AlertController*>(presented());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->preferredStyle(), AlertController::Style::ActionSheet);
    EXPECT_TRUE(sheet->title().empty() && sheet->message().empty());
    ASSERT_EQ(sheet->actions().size(), 2u);
    EXPECT_EQ(sheet->actions()[0].title, "Discard Editing?");
    EXPECT_EQ(sheet->actions()[0].style, AlertController::Action::Style::Destructive);
    EXPECT_EQ(sheet->actions()[1].title, "cancel");
    EXPECT_EQ(sheet->actions()[1].style, AlertController::Action::Style::Cancel);
    sheet->choose(1);
    settle();
    EXPECT_EQ(homeScreen->presentedViewController(), editor.get()) << "cancel keeps editing";
    // Esc is Back as well; this time the person discards.
    editor->escapePressed();
    settle();
    sheet = dynamic_cast<AlertController*>(presented());
    ASSERT_NE(sheet, nullptr);
    sheet->choose(0);
    settle();
    EXPECT_EQ(homeScreen->presentedViewController(), nullptr);
    EXPECT_TRUE(homeScreen->requests.empty());
}

class EditorTabletTest : public EditorToolScreenTest {
protected:
    EditorTabletTest() : EditorToolScreenTest(DeviceProfile::tablet()) {}
};

TEST_F(EditorTabletTest, BackOnATabletIsAPopoverWithOneAction) {
    open();
    click("backButton");
    settle();
    auto* sheet = dynamic_cast<AlertController*>(presented());
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->actions().size(), 1u);
    EXPECT_EQ(sheet->actions()[0].title, "Discard Editing?");
    sheet->choose(0);
    settle();
    EXPECT_EQ(homeScreen->presentedViewController(), nullptr);
}

} // namespace
} // namespace duet::test
