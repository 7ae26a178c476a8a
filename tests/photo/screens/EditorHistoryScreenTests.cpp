// The photo editor's undo history: every change a person makes is one step, undone and
// redone with what the screen showed, from the buttons and the keys.
#include "EditorScreenFixture.h"
#include "photo/EditorCanvas.h"
#include "photo/screens/BlendCollectionViewCell.h"
#include "photo/screens/EditorCanvasView.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ViewLayer.h"

#include <QTest>
#include <QWheelEvent>
#include <functional>

namespace duet::test {
namespace {

// What a person sees: the state in parameters, the canvas's pixels, and the controls.
struct Shown {
    PhotoEditorState state;
    Bitmap canvas;
    float sliderMinimum = 0, sliderMaximum = 0, sliderValue = 0;
    std::vector<double> pickerBorders;
    std::vector<bool> toolsEnabled;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* out) {
    *out << "tool " << s.state.tools.ButtonSelection << ", layer " << s.state.tools.imagSelection
         << ", row " << s.state.tools.index << ", slider " << s.sliderValue << " in ["
         << s.sliderMinimum << ", " << s.sliderMaximum << "]";
}

class EditorHistoryTest : public EditorScreenTest {
protected:
    Slider* slider() const { return find<Slider>("AdjustSlider"); }
    UndoHistory& history() const { return editor->history(); }

    Shown shown() {
        finishRendering();
        Shown s;
        s.state = editor->currentState();
        const ImagePtr composite = editor->renderComposite();
        if (composite && composite->bitmap()) s.canvas = *composite->bitmap();
        s.sliderMinimum = slider()->minimumValue();
        s.sliderMaximum = slider()->maximumValue();
        s.sliderValue = slider()->value();
        for (const char* name : {"thumbnailLayer1", "thumbnailLayer2", "centerthumbnail"}) {
            const ViewLayer* layer = ViewLayer::find(find<QWidget>(name));
            s.pickerBorders.push_back(layer ? layer->borderWidth() : 0);
        }
        for (const char* name : {"blendOutlet", "filterOutlet", "AdjustOutlet", "ReplaceOutlet"})
            s.toolsEnabled.push_back(find<Button>(name)->isEnabled());
        return s;
    }
    // One drag of the slider through the given values, from press to release.
    void drag(std::initializer_list<float> values) {
        slider()->setSliderDown(true);
        for (float v : values)
            slider()->setValueByUser(v);
        slider()->setSliderDown(false);
    }
    void pressKeys(int key, Qt::KeyboardModifiers modifiers) {
        QApplication::setActiveWindow(window_.get());
        QTest::keyClick(editor->view(), Qt::Key(key), modifiers);
    }
    void wheelPinch(int notches) {
        auto* view = editor->canvasView();
        for (int i = 0; i < notches; ++i) {
            QWheelEvent wheel(QPointF(20, 20), view->mapToGlobal(QPointF(20, 20)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(view, &wheel);
        }
        settle(PinchGestureRecognizer::wheelEndDelay * 2);
    }
    void mouseDrag(QPoint from, QPoint to) {
        auto* view = editor->canvasView();
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, (from + to) / 2);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    }
};

TEST_F(EditorHistoryTest, EveryKindOfStepUndoesAndRedoesWhatTheScreenShowed) {
    struct Step {
        const char* name;
        std::function<void()> setUp, change;
    };
    const Step steps[] = {
        {"blend row on the foreground", {}, [this] { editor->didSelectRow(5); }},
        {"blend row on the background", [this] { editor->FirstImageAction(); },
         [this] { editor->didSelectRow(12); }},
        {"filter row on the foreground", [this] { editor->FilterBtn(); },
         [this] { editor->didSelectRow(4); }},
        {"halftone on the background",
         [this] {
             editor->FilterBtn();
             editor->FirstImageAction();
         },
         [this] { editor->didSelectRow(14); }},
        {"crystallize on the background",
         [this] {
             editor->FilterBtn();
             editor->FirstImageAction();
         },
         [this] { editor->didSelectRow(15); }},
        {"sepia slider on the background",
         [this] {
             editor->FilterBtn();
             editor->FirstImageAction();
             editor->didSelectRow(1);
         },
         [this] {
             drag({-0.5f, -1.2f});
         }},
        {"filter slider fades the foreground",
         [this] {
             editor->FilterBtn();
             editor->didSelectRow(6);
         },
         [this] {
             drag({0.3f, 0.6f});
         }},
        {"adjustment on both layers",
         [this] {
             editor->AdjustBtn();
             editor->centerImageAction();
         },
         [this] { editor->didSelectRow(2); }},
        {"adjust slider on the foreground",
         [this] {
             editor->AdjustBtn();
             editor->didSelectRow(0);
         },
         [this] {
             drag({0.2f, 0.8f});
         }},
        {"blend slider after a row", [this] { editor->didSelectRow(3); },
         [this] {
             drag({0.1f, 0.4f, 0.9f});
         }},
        {"choosing the background layer", [this] { editor->didSelectRow(2); },
         [this] { click("thumbnailLayer1"); }},
        {"choosing both layers", [this] { editor->AdjustBtn(); },
         [this] { click("centerthumbnail"); }},
        {"pan of the foreground",
         {},
         [this] {
             mouseDrag({50, 50}, {90, 70});
         }},
        {"pinch of the foreground", {}, [this] { wheelPinch(3); }},
        {"taking photo 0 out", [this] { editor->replaceBtn(); },
         [this] { editor->didSelectRow(0); }},
        {"taking photo 1 out after a blend",
         [this] {
             editor->didSelectRow(7);
             editor->replaceBtn();
         },
         [this] { editor->didSelectRow(1); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        open();
        if (step.setUp) step.setUp();
        const Shown before = shown();
        const int steps = history().index();
        step.change();
        const Shown after = shown();
        ASSERT_NE(after, before) << "the step changes what the screen shows";
        EXPECT_EQ(history().index(), steps + 1) << "one step";
        history().undo();
        EXPECT_EQ(shown(), before);
        history().redo();
        EXPECT_EQ(shown(), after);
        history().undo();
        EXPECT_EQ(shown(), before) << "a second undo after a redo";
        editor->dismiss(false);
        settle();
    }
}

TEST_F(EditorHistoryTest, ASliderDragIsOneStepAndKeyPressesOneEach) {
    open();
    editor->didSelectRow(4);
    const Shown start = shown();
    const int steps = history().index();
    drag({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f});
    EXPECT_EQ(history().index(), steps + 1);
    drag({0.7f, 0.8f});
    EXPECT_EQ(history().index(), steps + 2);
    const Shown afterTwo = shown();
    // The keys move the slider a notch at a time, each a step.
    slider()->setFocus();
    slider()->setValueByUser(0.85f);
    slider()->setValueByUser(0.9f);
    EXPECT_EQ(history().index(), steps + 4);
    history().undo();
    history().undo();
    EXPECT_EQ(shown(), afterTwo);
    history().undo();
    history().undo();
    EXPECT_EQ(shown(), start);
    // A drag that comes back to where it began changes nothing and leaves no step.
    drag({0.3f});
    finishRendering();
    const int kept = history().count();
    drag({0.7f, 0.3f});
    EXPECT_EQ(history().count(), kept);
}

TEST_F(EditorHistoryTest, ANewChangeAfterUndoDropsTheUndoneSteps) {
    open();
    editor->didSelectRow(2);
    editor->didSelectRow(6);
    const Shown six = shown();
    history().undo();
    finishRendering();
    EXPECT_TRUE(history().canRedo());
    editor->didSelectRow(9);
    finishRendering();
    EXPECT_FALSE(history().canRedo());
    EXPECT_EQ(history().count(), history().index());
    history().undo();
    finishRendering();
    EXPECT_EQ(editor->index, 2);
    history().redo();
    finishRendering();
    EXPECT_EQ(editor->index, 9);
    EXPECT_NE(shown().canvas, six.canvas);
}

TEST_F(EditorHistoryTest, TheButtonsAndKeysFollowTheHistory) {
    open();
    auto* undo = find<Button>("undoButton");
    auto* redo = find<Button>("redoButton");
    ASSERT_TRUE(undo && redo);
    EXPECT_EQ(undo->accessibleName(), "Undo");
    EXPECT_EQ(redo->accessibleName(), "Redo");
    EXPECT_EQ(undo->accessibleDescription(), "undoButton");
    EXPECT_EQ(redo->accessibleDescription(), "redoButton");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    editor->didSelectRow(5);
    finishRendering();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    click("undoButton");
    EXPECT_EQ(editor->index, 0);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    click("redoButton");
    EXPECT_EQ(editor->index, 5);
    finishRendering();

    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        int index;
    };
    editor->didSelectRow(8);
    finishRendering();
    for (const Key& k :
         {Key{Qt::Key_Z, Qt::ControlModifier, 5},
          Key{Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 8},
          Key{Qt::Key_Z, Qt::ControlModifier, 5}, Key{Qt::Key_Y, Qt::ControlModifier, 8}}) {
        SCOPED_TRACE(k.key);
        pressKeys(k.key, k.modifiers);
        finishRendering();
        EXPECT_EQ(editor->index, k.index);
    }
}

TEST_F(EditorHistoryTest, UndoWaitsForARunningBlendAndIsRefusedUnderASheet) {
    open();
    editor->didSelectRow(4);
    const Shown four = shown();
    editor->didSelectRow(9);
    // The blend of row 9 is still on its way: the undo waits for it, then runs.
    history().undo();
    EXPECT_EQ(editor->index, 9) << "not before the render lands";
    EXPECT_EQ(shown(), four);

    // Under the discard sheet, neither the keys nor a request change anything.
    editor->backAction();
    settle();
    ASSERT_NE(dynamic_cast<AlertController*>(presented()), nullptr);
    history().redo();
    pressKeys(Qt::Key_Y, Qt::ControlModifier);
    settle();
    EXPECT_EQ(editor->index, 4);
    EXPECT_TRUE(consoleHas("Redo is ignored while the screen is covered or moving"));
}

// The saved picture is the state the canvas shows after the undo, as an editor that never
// made the undone step saves it.
TEST_F(EditorHistoryTest, SavingAfterUndoSavesWhatTheCanvasShows) {
    auto saved = [&] {
        editor->passSavingMethod(SavingtypeMethod::PNG);
        finishRendering();
        settle();
        auto* sheet = dynamic_cast<TestSheet*>(presented());
        EXPECT_NE(sheet, nullptr);
        Bitmap pixels = sheet && sheet->shareImage && sheet->shareImage->bitmap()
                            ? *sheet->shareImage->bitmap()
                            : Bitmap{};
        editor->dismiss(false);
        settle();
        return pixels;
    };
    open();
    editor->didSelectRow(13);
    drag({0.2f, 0.9f});
    const Shown dragged = shown();
    history().undo();
    const Shown undone = shown();
    ASSERT_NE(undone.canvas, dragged.canvas);
    const Bitmap afterUndo = saved();
    editor->dismiss(false);
    settle();
    open();
    editor->didSelectRow(13);
    EXPECT_EQ(shown().canvas, undone.canvas);
    const Bitmap withoutTheStep = saved();
    ASSERT_FALSE(afterUndo.isEmpty());
    EXPECT_EQ(afterUndo, withoutTheStep);
}

TEST_F(EditorHistoryTest, UndoIsRefusedWhileTheSavedPictureRenders) {
    open();
    editor->didSelectRow(6);
    finishRendering();
    editor->passSavingMethod(SavingtypeMethod::PNG);
    ASSERT_TRUE(ProgressOverlay::isVisible());
    history().undo();
    finishRendering();
    settle();
    EXPECT_EQ(editor->index, 6);
    EXPECT_NE(dynamic_cast<TestSheet*>(presented()), nullptr);
}

TEST_F(EditorHistoryTest, TwoHundredStepsGoBackToTheStart) {
    open();
    const Shown start = shown();
    for (int i = 0; i < 100; ++i) {
        if (i % 2)
            editor->SecondImageAction();
        else
            editor->FirstImageAction();
        mouseDrag({50, 50}, {70 + i % 5, 60});
    }
    EXPECT_EQ(history().count(), 200);
    for (int i = 0; i < 200; ++i)
        history().undo();
    EXPECT_FALSE(history().canUndo());
    EXPECT_EQ(shown(), start);
}

} // namespace
} // namespace duet::test
