/*
 * Reads interface files given as text and checks the widget tree, the warnings and the error
 * string that come out. The reader makes no widget classes of its own choice: it asks the
 * makeKnown function for each class name. Problems inside a readable file become warnings and the
 * tree is still built, while text that is no interface file gives a null result and an error.
 */
#include "UiFixture.h"
#include "platform/ui/InterfaceFileReader.h"

#include <QLabel>

namespace duet::test {
namespace {

// Returning null tells the reader that the class is unknown, and it then puts a plain widget in
// its place. Passing the parent on is what builds the tree and lets the root own its children.
QWidget* makeKnown(const QString& className, QWidget* parent) {
    if (className == "QWidget") return new QWidget(parent);
    if (className == "QLabel") return new QLabel(parent);
    return nullptr;
}

class InterfaceFileReaderTest : public UiTest {
protected:
    InterfaceFileReader reader{makeKnown};
};

TEST_F(InterfaceFileReaderTest, BuildsTheTreeWithOwnAndDynamicPropertiesOfEveryKind) {
    // The caller owns the root. The label's text is given twice on purpose, first as a string and
    // later as a cstring marked stdset="0", so the later one must win.
    std::unique_ptr<QWidget> root(reader.read(R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0"><class>Sample</class>
 <widget class="QWidget" name="view">
  <property name="geometry"><rect><x>0</x><y>0</y><width>390</width><height>844</height></rect></property>
  <widget class="QLabel" name="title">
   <property name="text"><string>Duet ▶</string></property>
   <property name="alignment"><set>Qt::AlignRight|Qt::AlignVCenter</set></property>
   <property name="minimumSize"><size><width>20</width><height>10</height></size></property>
   <property name="fontSize" stdset="0"><double>30.5</double></property>
   <property name="tag" stdset="0"><number>201</number></property>
   <property name="hidden" stdset="0"><bool>true</bool></property>
   <property name="anchor" stdset="0"><point><x>3</x><y>4</y></point></property>
   <property name="text" stdset="0"><cstring>the file's own</cstring></property>
   <widget class="QWidget" name="inner"/>
  </widget>
 </widget>
 <resources/><connections/>
</ui>)"));
    ASSERT_NE(root, nullptr) << reader.errorString().toStdString();
    EXPECT_TRUE(reader.warnings().isEmpty());
    EXPECT_EQ(root->objectName(), "view");
    EXPECT_EQ(root->size(), QSize(390, 844));
    // Searching direct children only proves the nesting, which a search of the whole tree would
    // not.
    auto* title = root->findChild<QLabel*>("title", Qt::FindDirectChildrenOnly);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(title->minimumSize(), QSize(20, 10));
    // QLabel declares no fontSize, tag, hidden or anchor property, so these four are kept as
    // dynamic properties with the type their element names.
    EXPECT_EQ(title->property("fontSize"), QVariant(30.5));
    EXPECT_EQ(title->property("tag"), QVariant(201));
    EXPECT_EQ(title->property("hidden"), QVariant(true));
    EXPECT_EQ(title->property("anchor"), QVariant(QPoint(3, 4)));
    EXPECT_EQ(title->text(), "the file's own") << "stdset=\"0\" on an own property still sets it";
    EXPECT_NE(title->findChild<QWidget*>("inner", Qt::FindDirectChildrenOnly), nullptr);
}

TEST_F(InterfaceFileReaderTest, AnUnknownClassValueKindOrKeyIsPassedOverWithAWarning) {
    std::unique_ptr<QWidget> root(reader.read(R"(<ui><widget class="QWidget" name="view">
  <widget class="FancyDial" name="dial">
   <property name="palette"><palette/></property>
   <widget class="QLabel" name="insideDial"/>
  </widget>
  <widget class="QLabel" name="caption">
   <property name="alignment"><set>Qt::AlignMiddle</set></property>
  </widget></widget></ui>)"));
    ASSERT_NE(root, nullptr);
    QWidget* dial = root->findChild<QWidget*>("dial");
    ASSERT_NE(dial, nullptr);
    EXPECT_NE(dial->findChild<QLabel*>("insideDial"), nullptr);
    // A value name that does not exist leaves the property alone, so the label has the alignment
    // of a fresh one.
    EXPECT_EQ(root->findChild<QLabel*>("caption")->alignment(), QLabel().alignment());
    EXPECT_EQ(reader.warnings(),
              QStringList({"dial is of an unknown class FancyDial; it is made a plain view",
                           "dial.palette is a palette, which is not read",
                           "caption.alignment names no value of its kind: Qt::AlignMiddle"}));
}

TEST_F(InterfaceFileReaderTest, TextThatIsNotAnInterfaceFileSaysWhereItFails) {
    // The first two texts fail at their last character, columns 40 and 7. The third is well-formed
    // XML, so its error has no position.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"<ui><widget class=\"QWidget\" name=\"view\">",
         "line 1, column 40: Premature end of document."},
        {"<html/>", "line 1, column 7: not an interface file"},
        {"<ui><class>Empty</class></ui>", "the file holds no widget"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // One reader serves all the cases, so each read has to replace the error of the one
        // before.
        EXPECT_EQ(reader.read(c.text), nullptr);
        EXPECT_EQ(reader.errorString().toStdString(), c.error);
    }
}

} // namespace
} // namespace duet::test
