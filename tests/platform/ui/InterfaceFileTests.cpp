/*
 * Loads interface files through InterfaceFile and checks that the views get their looks,
 * constraints and accessible names. Test files are built by uiFile, which wraps some widgets in a
 * 300 x 600 root. Anchors in the file become layout constraints, so a test sizes the root and runs
 * the layout before it reads positions. Files that cannot be read and clauses that make no sense
 * are reported on the console, under the name passed to the loader.
 */
#include "UiFixture.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ViewLayer.h"

namespace duet::test {
namespace {

// The widgets take the place of %1 and become children of the root named view.
QByteArray uiFile(const QString& widgets) {
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0"><class>Sample</class>
 <widget class="QWidget" name="view">
  <property name="geometry"><rect><x>0</x><y>0</y><width>300</width><height>600</height></rect></property>
  %1
 </widget></ui>)")
        .arg(widgets)
        .toUtf8();
}

class InterfaceFileTest : public UiTest {};

TEST_F(InterfaceFileTest, MakesOurViewsWithTheirLooksPlacesAndAccessibleNames) {
    std::unique_ptr<QWidget> root(InterfaceFile::loadFromData(uiFile(R"(
  <widget class="ImageView" name="firstimageView">
   <property name="contentMode" stdset="0"><string>aspectFill</string></property>
   <property name="cornerRadius" stdset="0"><double>8</double></property>
   <property name="topCornersOnly" stdset="0"><bool>true</bool></property>
   <property name="borderWidth" stdset="0"><double>0.5</double></property>
   <property name="borderColor" stdset="0"><string>#949494</string></property>
   <property name="clipsToBounds" stdset="0"><bool>true</bool></property>
   <property name="tag" stdset="0"><number>200</number></property>
   <property name="accessibleName"><string>First photo</string></property>
   <property name="anchors" stdset="0"><string>left=10; right=10; top=20; height=width*0.5 #firstHeight</string></property>
  </widget>
  <widget class="Label" name="NextLbl">
   <property name="text"><string>Next</string></property>
   <property name="backgroundColor" stdset="0"><string>#ff000080</string></property>
   <property name="anchors" stdset="0"><string>top=@firstimageView.bottom+5; right=10; width=60; height=30</string></property>
  </widget>
  <widget class="Button" name="doneButton">
   <property name="anchors" stdset="0"><string>bottom=0; centerX=0; width=100; height=40</string></property>
  </widget>
  <widget class="QWidget" name="privacySettingsButton"/>)"),
                                                              "Sample"));
    root->resize(300, 600);
    // Positions come from the constraints, so the geometry checks below hold only once this has
    // run.
    AnchorLayout::layoutIfNeeded(root.get());

    auto* image = root->findChild<ImageView*>("firstimageView");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->contentMode(), ContentMode::AspectFill);
    const ViewLayer& layer = ViewLayer::of(image);
    EXPECT_EQ(layer.cornerRadius(), 8);
    EXPECT_EQ(layer.corners(), Corners::Top);
    EXPECT_EQ(layer.borderWidth(), 0.5);
    EXPECT_EQ(layer.borderColor(), QColor("#949494"));
    EXPECT_TRUE(layer.clipsToBounds());
    EXPECT_EQ(layer.tag(), 200);
    // Insets of 10 on both sides leave 300 - 20 = 280 for the width, and the height is half of
    // that, 140.
    EXPECT_EQ(image->geometry(), QRect(10, 20, 280, 140));

    auto* label = root->findChild<Label*>("NextLbl");
    ASSERT_NE(label, nullptr);
    // The file writes colours as red, green, blue, alpha, so 80 is the alpha, 128. QColor's own
    // reading of eight digits puts alpha first and would give another colour.
    EXPECT_EQ(ViewLayer::of(label).backgroundColor(), QColor(255, 0, 0, 128));
    // The image ends at 20 + 140 = 160, and 5 more gives the top, 165. The right inset counts
    // inwards, so x is 300 - 10 - 60 = 230.
    EXPECT_EQ(label->geometry(), QRect(230, 165, 60, 30));
    // Centred, x is (300 - 100) / 2 = 100; resting on the bottom edge, y is 600 - 40 = 560.
    EXPECT_EQ(root->findChild<Button*>("doneButton")->geometry(), QRect(100, 560, 100, 40));

    // Outlets are described by their names; spoken names come from the file, the visible
    // text, or the name in words.
    EXPECT_EQ(image->accessibleDescription(), "firstimageView");
    EXPECT_EQ(image->accessibleName(), "First photo");
    EXPECT_EQ(label->accessibleName(), "Next");
    EXPECT_EQ(root->findChild<QWidget*>("privacySettingsButton")->accessibleName(),
              "Privacy settings button");

    // The #firstHeight at the end of the height clause names the constraint, so code can find it
    // among the root's descendants.
    auto* height = root->findChild<LayoutConstraint*>("firstHeight");
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(height->multiplier(), 0.5);
}

TEST_F(InterfaceFileTest, ABrokenOrMissingFileGivesAnEmptyViewAndOneConsoleLine) {
    std::unique_ptr<QWidget> broken(InterfaceFile::loadFromData("<ui><widget", "Broken"));
    // Callers get a view even when loading fails, so the failure shows only in the console.
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->children().isEmpty());
    // The name is given without its extension; the loader adds .ui, as the message shows.
    std::unique_ptr<QWidget> missing(InterfaceFile::load("NoSuchScreen"));
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(consoleHas("Could not read interface file Broken"));
    EXPECT_TRUE(consoleHas("Could not find interface file NoSuchScreen.ui"));
}

TEST_F(InterfaceFileTest, AClauseThatDoesNotReadIsSkippedAndNamed) {
    std::unique_ptr<QWidget> root(InterfaceFile::loadFromData(uiFile(R"(
  <widget class="QWidget" name="box">
   <property name="anchors" stdset="0"><string>left=10; wobble=3; top=@x.nowhere; width=50; height=50</string></property>
  </widget>)"),
                                                              "Odd"));
    root->resize(300, 600);
    AnchorLayout::layoutIfNeeded(root.get());
    // The clauses that do read still apply: left, width and height. With no usable top clause the
    // box stays at y = 0.
    EXPECT_EQ(root->findChild<QWidget*>("box")->geometry(), QRect(10, 0, 50, 50));
    EXPECT_TRUE(consoleHas("Layout of box in Odd: cannot read \"wobble=3\""));
    // An edge name that is not known gets a message of its own, apart from clauses that cannot be
    // read at all.
    EXPECT_TRUE(consoleHas("Layout of box in Odd: unknown edge in \"top=@x.nowhere\""));
}

// A capital or an underscore starts a new word, and only the first word keeps a capital. Short
// forms stay as they are, so Lbl becomes lbl.
TEST(WordsFromName, SpellsOutletNamesAsWords) {
    EXPECT_EQ(wordsFromName("privacySettingsButton"), "Privacy settings button");
    EXPECT_EQ(wordsFromName("NextLbl"), "Next lbl");
    EXPECT_EQ(wordsFromName("top_view"), "Top view");
}

} // namespace
} // namespace duet::test
