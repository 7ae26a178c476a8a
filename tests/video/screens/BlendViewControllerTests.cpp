// The video editor: the previews each mode shows and what it pauses and plays, the replay
// rule, the merge tool's three clips, replace and its hand-off, the look strip and its live
// preview, the save road down to the share screen, and renders that fail.
#include "UndoSteps.h"
#include "VideoScreenFixture.h"
#include "export/screens/OptionSheetController.h"
#include "export/screens/SaveRoad.h"
#include "export/screens/SavingTypeController.h"
#include "platform/adkit/ConsentInformation.h"
#include "platform/adkit/FullScreenAdPresenter.h"
#include "platform/adkit/InterstitialAd.h"
#include "platform/base/Bundle.h"
#include "platform/media/FrameRenderer.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/FullScreenAdController.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/PlayerView.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/QtFullScreenAdPresenter.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewLayer.h"
#include "share/screens/RateShareController.h"
#include "video/LUTFilters.h"
#include "video/LutNames.h"
#include "video/MergeVideos.h"
#include "video/screens/BlendCollectionCell.h"
#include "video/screens/BlendViewController.h"
#include "video/screens/MergeCell.h"
#include "video/screens/ReplaceTileCell.h"

#include <QTest>
#include <fstream>

namespace duet::test {
namespace {

// Stands in for the real option sheets, which are written elsewhere: it only keeps what
// the editor sets on it.
class TestSheet : public OptionSheetController {
public:
    // Passes the method on to the base class, so a test can tell which sheet it was given by
    // asking for format().
    explicit TestSheet(SavingtypeMethod method) : OptionSheetController("", method) {}
};

// The home screen's end of the replace hand-off. Calls are kept in the order they come, as slot
// and isPhoto, so a test can check both that one call came and what it carried.
class RecordingHome : public ImageEffectReplaceProtocol {
public:
    void replaceItem(int slot, bool isPhoto) override { calls.push_back({slot, isPhoto}); }
    std::vector<std::pair<int, bool>> calls;
};

// Adds the save road's scenes and then one TestSheet factory for each format. The factory runs
// long after the loop has ended, so it holds the method by value, and it makes a new sheet each
// time it runs.
void registerSaveRoadScenes() {
    Storyboard& main = Storyboard::named("Main");
    SaveRoad::registerScenes(main);
    // The cast relies on the enum's values running from 0 to kSavingtypeMethodCount - 1 without a
    // gap.
    for (int i = 0; i < kSavingtypeMethodCount; ++i) {
        const auto method = static_cast<SavingtypeMethod>(i);
        main.registerScene(SaveRoad::sheetIdentifier(method),
                           [method] { return std::make_shared<TestSheet>(method); });
    }
}

// Fills in the parts of a clip these tests vary; the rest keeps ClipSpec's defaults. The colour is
// red, green, blue, so {30, 30, 220} is the blue clip that the look test later sees inverted.
ClipSpec recipe(double seconds, std::array<uint8_t, 3> colour, bool audio = false) {
    ClipSpec clip;
    clip.seconds = seconds;
    clip.colour = colour;
    clip.audio = audio;
    return clip;
}

class BlendEditorTest : public VideoScreenTest {
public:
    // Both steps come before any editor exists: the save tests need the scenes to open sheets
    // from, and the share test expects an editor that has loaded an ad.
    BlendEditorTest() {
        registerSaveRoadScenes();
        ConsentInformation::sharedInstance().recordChoice(true); // ads accepted earlier
    }

    // The thumbnails are made on worker threads; the test ends once they are in, so none is
    // still being drawn while the process takes its resources down.
    void TearDown() override {
        // A test that never opened an editor has nothing to wait for. Where a test opens several
        // in a loop, this waits for the last one alone.
        if (!editor) return;
        // Held by reference, so each poll looks at the pictures as they are at that moment and not
        // at a copy taken before the workers were done.
        const auto& thumbs = editor->lookThumbnails();
        EXPECT_TRUE(waitUntil([&] {
            return std::all_of(thumbs.begin(), thumbs.end(), [](const ImagePtr& i) { return i; });
        }));
    }

    // The editor as the home screen opens it, its players started.
    void open(std::vector<std::filesystem::path> urls, bool waitForStart = true) {
        // Each call makes a new editor and lets go of the fixture's hold on the last one, so tests
        // that open in a loop dismiss the old screen first.
        editor = std::make_shared<BlendViewController>();
        editor->setVideoURLs(urls);
        std::vector<ImagePtr> thumbs;
        // One picture for each clip, with a red part of 0, 40, 80 and so on, so that the
        // thumbnails differ from one another.
        for (size_t i = 0; i < urls.size(); ++i)
            thumbs.push_back(Image::make(clipPicture(recipe(1, {uint8_t(40 * i), 90, 90}))));
        editor->setThumbnails(thumbs);
        editor->setReplaceDelegate(homeScreen);
        editor->modalPresentationStyle = ModalPresentationStyle::OverCurrentContext;
        root->present(editor, false);
        settle(0.1);
        // Clips that cannot play never reach a rate above 0, so tests with such clips pass false
        // and skip this wait. A failed ASSERT in a helper leaves only the helper, not the test
        // that called it, and it needs the helper to return void.
        if (waitForStart) {
            ASSERT_TRUE(waitUntil([&] {
                return editor->videoPlayer->rate() > 0 && editor->videoPlayer2->rate() > 0;
            }));
        }
    }

    // The clips are red and blue so that their pictures can be told apart, and only the first has
    // sound. With the default lengths the second clip outlasts the first by 0.3 seconds.
    void openPair(double firstSeconds = 0.5, double secondSeconds = 0.8) {
        first = makeClip("first.mp4", recipe(firstSeconds, {220, 30, 30}, true));
        second = makeClip("second.mp4", recipe(secondSeconds, {30, 30, 220}));
        open({first, second});
    }

    Button* tool(const char* name) { return editor->outlet<Button>(name); }
    // The label's text colour is read from its palette, which is how the tests see which tool is
    // highlighted.
    QColor labelColour(const char* name) {
        return editor->outlet<Label>(name)->palette().color(QPalette::WindowText);
    }
    // One action serves the merge, replace and blend tools, and the button passed in is what tells
    // them apart. The settling time lets the screen finish its change before a test reads it.
    void tap(const char* name) {
        editor->mergeblendAction(tool(name));
        settle(1);
    }

    // Plays the preview on the virtual clock, a frame at a time, each step once the
    // players have the next frames in hand; stops early when `until` holds.
    void playFor(double seconds, const std::function<bool()>& until = {}) {
        // The pair of players is read afresh on every step, so the loop follows the editor if it
        // swaps one. A player at rate 0 is not waited for, as one that is paused or finished may
        // never fill its buffer.
        for (double t = 0; t < seconds; t += 1.0 / 30) {
            for (const auto& p : {editor->videoPlayer, editor->videoPlayer2})
                ASSERT_TRUE(waitUntil([&] { return p->rate() == 0 || p->isPlaybackBufferFull(); }));
            // Moving the clock before the frames are ready would let time run ahead of the
            // decoder, and the end of a clip would then depend on the machine's speed.
            queue_->advance(1.0 / 30);
            // Checked after the step, so at least one frame's time passes even if the condition
            // already held at the start.
            if (until && until()) return;
        }
    }

    // Asks for the button's own hidden flag and not isVisible(), which would also depend on the
    // widgets around it. A button not yet made counts as not shown.
    bool playButtonShown() { return editor->playBtn && !editor->playBtn->isHidden(); }

    // Save, and the render's end.
    void save() {
        // Returns once the overlay is gone, which happens after a failed render as well as a good
        // one, so the caller has to check what is on screen afterwards.
        editor->saveAction();
        ASSERT_TRUE(waitUntil([] { return !ProgressOverlay::isVisible(); }));
        settle(1);
    }

    // Gives null both when nothing is presented and when the presented screen is of another type.
    // Tests that expect an empty editor therefore ask presentedViewController() itself. The
    // pointer owns nothing and must not be used after that screen is dismissed.
    template <class T> T* presented() {
        return dynamic_cast<T*>(editor->presentedViewController());
    }

    // The merge tool's picker shows the test's clips.
    void pickFromTheClips() {
        PhotoLibraryConfiguration configuration;
        configuration.ownFolder = home.path() / "Library";
        configuration.extraFolders = {clips.path()};
        library = std::move(PhotoLibrary::open(configuration).value());
        editor->makePicker = [this] {
            return std::make_shared<ImagePickerController>(library.get());
        };
    }

    std::shared_ptr<RecordingHome> homeScreen = std::make_shared<RecordingHome>();
    std::unique_ptr<PhotoLibrary> library;
    std::shared_ptr<BlendViewController> editor;
    std::filesystem::path first, second;
};

TEST_F(BlendEditorTest, OpensOnTheBlendOfBothClipsPlaying) {
    openPair();
    EXPECT_EQ(editor->renderoptionSelection, WriteOption::Blend);
    ASSERT_EQ(editor->videoClips.size(), 2u);
    EXPECT_EQ(editor->videoClips[1]->path(), second);
    EXPECT_TRUE(editor->playerController->isVisible());
    EXPECT_TRUE(editor->playerController2->isVisible());
    EXPECT_EQ(ViewLayer::of(editor->playerController).alpha(), 1.0);
    // The blend preview is two player views stacked on each other and not a rendered movie. The
    // lower one is opaque and the upper one lets half of it through, so the two pictures weigh the
    // same.
    EXPECT_EQ(ViewLayer::of(editor->playerController2).alpha(), 0.5);
    EXPECT_FALSE(editor->playerController->showsPlaybackControls());
    // The second clip lies over the first.
    auto stack = editor->containerView->children();
    // Qt draws later children above earlier ones, so the higher index is the view on top.
    EXPECT_GT(stack.indexOf(editor->playerController2), stack.indexOf(editor->playerController));
    // Row 0 is "Original", which leaves 22 rows that change the picture.
    EXPECT_EQ(editor->filtercollectionView->numberOfItems(0), 23);
    EXPECT_EQ(editor->mergecollectionView->numberOfItems(0), 2);
    EXPECT_EQ(editor->replaceCollectionView->numberOfItems(0), 2);
    EXPECT_TRUE(editor->mergetoolView->isHidden());
    ASSERT_NE(editor->playBtn, nullptr);
    // The replay button is made and centred from the start, but it stays hidden until the clips
    // have ended.
    EXPECT_TRUE(editor->playBtn->isHidden());
    EXPECT_EQ(editor->playBtn->image(), Image::named("play.fill"));
    EXPECT_EQ(editor->playBtn->size(), QSize(50, 50));
    EXPECT_EQ(editor->playBtn->geometry().center(), editor->containerView->rect().center());
}

TEST_F(BlendEditorTest, ToolBarSwitchesModesAndWhatPlays) {
    openPair();
    tap("mergeButton");
    EXPECT_EQ(editor->renderoptionSelection, WriteOption::Merge);
    EXPECT_EQ(editor->videoPlayer2->rate(), 0) << "the second clip waits";
    EXPECT_GT(editor->videoPlayer->rate(), 0);
    // The merge preview is one player running both clips in a row, about 0.5 + 0.8 = 1.3 seconds
    // here, which is why the second player stands still.
    EXPECT_EQ(editor->videoPlayer->duration(),
              editor->videoClips[0]->duration() + editor->videoClips[1]->duration());
    EXPECT_TRUE(editor->playerController->showsPlaybackControls());
    EXPECT_TRUE(editor->playerController2->isHidden());
    EXPECT_TRUE(editor->mergetoolView->isVisible());
    EXPECT_EQ(ViewLayer::of(editor->mergetoolView).alpha(), 1.0);
    EXPECT_TRUE(tool("mergeButton")->isSelected());
    EXPECT_FALSE(tool("blendButton")->isSelected());
    EXPECT_EQ(labelColour("mergeLabel"), QColor(0xaf, 0x52, 0xde));
    EXPECT_EQ(labelColour("blendLabel"), QColor(Qt::black));

    // Closing the tool hides its panel but leaves the mode at Merge; the check after the replace
    // tap depends on that.
    editor->cancemergeTool();
    settle(1);
    EXPECT_TRUE(editor->mergetoolView->isHidden());

    tap("replaceButton");
    EXPECT_EQ(editor->replacetopConstraints->constant(), 2);
    EXPECT_EQ(editor->renderoptionSelection, WriteOption::Merge) << "replace keeps the mode";

    tap("blendButton");
    EXPECT_EQ(editor->renderoptionSelection, WriteOption::Blend);
    EXPECT_TRUE(editor->mergetoolView->isHidden());
    EXPECT_TRUE(editor->playerController2->isVisible());
    EXPECT_EQ(labelColour("blendLabel"), QColor(0xaf, 0x52, 0xde));
    // Polled and not read once, because the player may still be getting its first frames when the
    // tap has settled.
    ASSERT_TRUE(waitUntil([&] { return editor->videoPlayer2->rate() > 0; }));
    // The first player is back to its own clip; had it kept the merged row, this would be the sum
    // of both lengths.
    EXPECT_EQ(editor->videoPlayer->currentItem()->duration(), editor->videoClips[0]->duration());
}

// The three pairs cover a longer second clip, a longer first clip and two of the same length, so
// the button cannot simply follow one fixed player.
TEST_F(BlendEditorTest, ReplayAppearsAtTheLongerClipsEndAndRestartsBoth) {
    struct Case {
        double first, second;
    } cases[] = {{0.5, 0.8}, {0.8, 0.5}, {0.5, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " and " + std::to_string(c.second));
        openPair(c.first, c.second);
        // Taken after opening, so that clock time used up by opening the screen is not counted as
        // playing time.
        const double start = queue_->now();
        // Two seconds is well past the longest clip, so a button that never comes ends the loop
        // and fails the next check instead of hanging.
        playFor(2, [&] { return playButtonShown(); });
        ASSERT_TRUE(playButtonShown());
        // Not the shorter clip's end: the longer one's, give or take its last frames.
        const double elapsed = queue_->now() - start;
        // For 0.5 and 0.8 seconds the button has to come between 0.65 and 0.95 seconds, which
        // rules out the shorter clip's end at 0.5.
        EXPECT_NEAR(elapsed, std::max(c.first, c.second), 0.15);
        // With equal lengths there is no shorter clip to rule out: both end at 0.5, and asking for
        // more than 0.6 would fail a correct run.
        if (c.first != c.second) {
            EXPECT_GT(elapsed, std::min(c.first, c.second) + 0.1);
        }

        // Kept for comparison, because a replay is expected to make new players and not to rewind
        // the old ones.
        const auto before = editor->videoPlayer;
        editor->playbtnAction();
        EXPECT_FALSE(playButtonShown());
        EXPECT_NE(editor->videoPlayer, before) << "both clips start again";
        ASSERT_TRUE(waitUntil([&] { return editor->videoPlayer2->rate() > 0; }));
        // The clock has not moved since the tap, so even a player that is already running must
        // still be at zero.
        EXPECT_EQ(editor->videoPlayer->currentTime(), MediaTime::zero());
        // The root has to be free again before the next round presents its own editor.
        editor->dismiss(false);
        settle();
    }
}

TEST_F(BlendEditorTest, SpacePausesAndPlaysAndEscapeGoesBack) {
    openPair();
    QTest::keyClick(editor->view(), Qt::Key_Space);
    EXPECT_FALSE(editor->isPreviewPlaying());
    QTest::keyClick(editor->view(), Qt::Key_Space);
    EXPECT_GT(editor->videoPlayer->rate(), 0);
    EXPECT_GT(editor->videoPlayer2->rate(), 0);
    // The key goes to the window and not to the editor's view, so this also shows that Escape
    // finds its way to the presented screen.
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    settle(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(editor->videoPlayer->rate(), 0) << "leaving pauses the preview";
}

TEST_F(BlendEditorTest, MergeToolTakesUpToThreeClips) {
    openPair();
    const auto third = makeClip("third.mp4", recipe(0.4, {30, 200, 30}));
    pickFromTheClips();
    tap("mergeButton");
    auto* add = editor->outlet<Button>("addButton");
    ASSERT_EQ(ViewLayer::of(add).tag(), 300);

    editor->addnew_writemergeAction(add);
    settle(1);
    auto* picker = presented<ImagePickerController>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->mediaTypes, std::vector<std::string>{ImagePickerController::movieType});
    // A picture is not a clip: it is ignored and the picker stays.
    editor->imagePickerDidFinishPicking(*picker, {ImagePickerController::imageType, nullptr, {}});
    settle(1);
    ASSERT_EQ(presented<ImagePickerController>(), picker);
    editor->imagePickerDidFinishPicking(*picker,
                                        {ImagePickerController::movieType, nullptr, third});
    settle(1);
    EXPECT_EQ(editor->presentedViewController(), nullptr);
    ASSERT_EQ(editor->videoClips.size(), 3u);
    EXPECT_EQ(editor->videoClips[2]->path(), third);
    ASSERT_EQ(editor->mergecollectionView->numberOfItems(0), 3);
    auto* cell = static_cast<MergeCell*>(editor->mergecollectionView->cellForItem({0, 2}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->titleLbl()->text(), "Video 3");
    EXPECT_NE(cell->imageView()->image(), nullptr);

    editor->addnew_writemergeAction(add);
    settle(1);
    EXPECT_EQ(editor->presentedViewController(), nullptr) << "three clips are the most";

    // The merge preview takes the third clip when the merge tool is chosen again.
    tap("mergeButton");
    EXPECT_EQ(editor->videoPlayer->duration(), editor->videoClips[0]->duration() +
                                                   editor->videoClips[1]->duration() +
                                                   editor->videoClips[2]->duration());
}

TEST_F(BlendEditorTest, TheMergePreviewStandsEveryClipUprightHoweverItIsTurned) {
    // A phone clip stored on its side, then one filmed upright in the same shape: each
    // shows its marker at the top left of the row's frame.
    ClipSpec turned = recipe(0.5, {30, 30, 220});
    turned.marker = std::array<uint8_t, 3>{240, 240, 40};
    turned.preferredTransform = AffineTransform{0, 1, -1, 0, 48, 0}; // marker to the top right
    ClipSpec upright = recipe(0.5, {30, 30, 220});
    upright.width = 48, upright.height = 64;
    upright.marker = turned.marker;
    open({makeClip("turned.mp4", turned), makeClip("upright.mp4", upright)});
    tap("mergeButton");
    const PlayerItemPtr& item = editor->videoPlayer->currentItem();
    ASSERT_TRUE(item);
    ASSERT_EQ(item->videoComposition().renderSize, Size(48, 64));
    FrameRenderer renderer(item->composition(), item->videoComposition(), {48, 64},
                           MediaTime::zero());
    struct Shown {
        double seconds;
        Rect marker;
    } shown[] = {{0.2, {28, 4, 16, 24}}, {0.7, {4, 4, 16, 24}}};
    for (const auto& [seconds, m] : shown) {
        auto picture = renderer.pictureAt(MediaTime::fromSeconds(seconds, 600));
        ASSERT_TRUE(picture) << picture.error().toString();
        EXPECT_GT(meanChannel(*picture, 1, int(m.x()), int(m.y()), int(m.x() + m.width()),
                              int(m.y() + m.height())),
                  200)
            << "at " << seconds << " s";
    }
}

TEST_F(BlendEditorTest, ReplaceTilesHandTheirSlotBack) {
    struct Case {
        int tile;
        bool handedBack, paused;
    } cases[] = {{1, true, false}, {0, true, true}};
    // Giving up tile 1 leaves the first player running, while giving up tile 0 takes away the clip
    // that player shows, so it must stop.
    for (const auto& c : cases) {
        openPair();
        // The recorder outlives each round; without this the second round would count two calls.
        homeScreen->calls.clear();
        tap("replaceButton");
        auto* tile =
            static_cast<ReplaceTileCell*>(editor->replaceCollectionView->cellForItem({0, c.tile}));
        ASSERT_NE(tile, nullptr);
        // isVisibleTo() tells whether the mark would show inside its tile, whatever the state of
        // the panel around it.
        EXPECT_TRUE(tile->CloseOutlet()->isVisibleTo(tile));
        editor->selectReplaceTile(c.tile);
        EXPECT_EQ(tile->ShowImage()->image(), Image::named("ic_addimage"));
        EXPECT_FALSE(tile->CloseOutlet()->isVisibleTo(tile));
        ASSERT_EQ(homeScreen->calls.size(), 1u);
        EXPECT_EQ(homeScreen->calls[0], std::make_pair(c.tile, false));
        EXPECT_EQ(editor->videourlArr->size(), 1u);
        // Comparing two truth values covers both cases in one line: stopped when a pause is
        // expected, running when it is not.
        EXPECT_EQ(editor->videoPlayer->rate() == 0, c.paused);
        editor->dismiss(false);
        settle();
    }
}

TEST_F(BlendEditorTest, TheThirdTileHasNoCloseMarkAndReplacesNothing) {
    openPair();
    // Only a thumbnail is added and no clip, which is enough to give the strip a third tile once
    // it reloads. The clip list must still hold two entries at the end.
    editor->thumbimageArr->push_back(Image::make(clipPicture(recipe(1, {1, 2, 3}))));
    editor->replaceCollectionView->reloadData();
    tap("replaceButton");
    auto* tile = static_cast<ReplaceTileCell*>(editor->replaceCollectionView->cellForItem({0, 2}));
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->CloseOutlet()->isVisibleTo(tile));
    editor->selectReplaceTile(2);
    EXPECT_TRUE(homeScreen->calls.empty());
    EXPECT_EQ(editor->videourlArr->size(), 2u);
}

TEST_F(BlendEditorTest, LookStripShowsEveryLookAndPreviewsItOnTheSecondClip) {
    openPair();
    auto* strip = editor->filtercollectionView;
    // Looked up again on each use, because the strip may have no cell for a row that is scrolled
    // out of sight and then gives null.
    auto cellAt = [&](int i) {
        return static_cast<BlendCollectionCell*>(strip->cellForItem({0, i}));
    };
    ASSERT_TRUE(waitUntil([&] { return cellAt(1) && cellAt(1)->thumbImageView()->image(); }));
    EXPECT_EQ(cellAt(0)->titleLbl()->text(), "Original");
    EXPECT_EQ(cellAt(1)->titleLbl()->text(), "Nature");
    // The title is the look's file name without its ending.
    EXPECT_EQ(BlendViewController::lookTitle("B&w.jpg"), "B&w");
    EXPECT_EQ(cellAt(0)->size(), QSize(86, 77));

    // The look goes onto the second clip as it plays: the same player, its frame on screen
    // changed at once (the "Invert" look turns the blue clip yellow).
    ASSERT_TRUE(waitUntil([&] { return editor->videoPlayer2->currentFrame() != nullptr; }));
    // Unlike a replay, choosing a look must keep the same player, so that the clip goes on from
    // where it is.
    const auto secondPlayer = editor->videoPlayer2;
    // Row 10 is brought into view first, since its cell is needed below to check the border.
    strip->scrollToItem({0, 10}, ScrollPosition::Center, false);
    editor->selectLook(10);
    EXPECT_EQ(editor->selectedIndex, 10);
    EXPECT_EQ(editor->videoPlayer2, secondPlayer);
    auto* shown = cellAt(10);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(ViewLayer::of(shown->thumbImageView()).borderWidth(), 2);
    EXPECT_EQ(ViewLayer::of(shown->thumbImageView()).borderColor(), QColor(0xaf, 0x52, 0xde));
    const auto frame = editor->playerController2->shownFrame();
    ASSERT_NE(frame, nullptr);
    const Bitmap& pixels = *frame->bitmap();
    // Inverting {30, 30, 220} gives about {225, 225, 35}. Without the look the red mean would be
    // near 30 and the blue near 220, so the limits of 180 and 80 leave room for coding losses.
    EXPECT_GT(meanChannel(pixels, 0, 0, 0, pixels.width(), pixels.height()), 180);
    EXPECT_LT(meanChannel(pixels, 2, 0, 0, pixels.width(), pixels.height()), 80);
    EXPECT_EQ(ViewLayer::of(editor->playerController2).alpha(), 0.5);
    EXPECT_GT(editor->videoPlayer2->rate(), 0);
    // Replaying keeps the look on the second clip.
    editor->playbtnAction();
    // The replay made a new player, which has no frame until its first one is decoded.
    ASSERT_TRUE(waitUntil([&] { return editor->videoPlayer2->currentFrame() != nullptr; }));
    // A corner of 8 by 8 pixels is enough because the clip is a single colour. Red would be about
    // 30 if the look had been lost.
    EXPECT_GT(meanChannel(*editor->videoPlayer2->currentFrame()->bitmap(), 0, 0, 0, 8, 8), 180);
    editor->deselectLook(10);
    EXPECT_EQ(ViewLayer::of(shown->thumbImageView()).borderWidth(), 0);
    // Row 1 has to be back in view before its border can be read.
    strip->scrollToItem({0, 0}, ScrollPosition::Start, false);
    editor->selectLook(1);
    editor->deselectLook(1);
    EXPECT_EQ(ViewLayer::of(cellAt(1)->thumbImageView()).borderWidth(), 0);

    // In merge mode the look replaces the row with the second clip alone.
    tap("mergeButton");
    editor->selectLook(4);
    EXPECT_TRUE(editor->playerController2->isHidden());
    EXPECT_TRUE(editor->videoPlayer->currentItem()->videoComposition().filter);
    // About 0.8 seconds, where the merged row lasted 1.3.
    EXPECT_EQ(editor->videoPlayer->duration(), editor->videoClips[1]->duration());
}

TEST_F(BlendEditorTest, AllTwentyThreeThumbnailsArrive) {
    openPair();
    auto* strip = editor->filtercollectionView;
    // The first and last rows and two between them, each scrolled into view, because a picture can
    // only be checked on a row that has a cell.
    for (int i : {0, 7, 14, 22}) {
        strip->scrollToItem({0, i}, ScrollPosition::Center, false);
        ASSERT_TRUE(waitUntil([&] {
            auto* cell = static_cast<BlendCollectionCell*>(strip->cellForItem({0, i}));
            return cell && cell->thumbImageView()->image();
        })) << i;
    }
}

TEST_F(BlendEditorTest, SaveRoadFromRenderToShareScreen) {
    struct Case {
        WriteOption mode;
        // Empty means no row was chosen and 0 is "Original". Both must hand on the blend itself,
        // while look 5 must end with the movie written by the look step.
        std::optional<int> look;
        std::filesystem::path output;
        const char* status;
    } cases[] = {
        {WriteOption::Blend, std::nullopt, MergeVideos::blendOutputPath(), "Blending videos.."},
        {WriteOption::Blend, 0, MergeVideos::blendOutputPath(), "Blending videos.."},
        {WriteOption::Blend, 5, LUTFilters::outputPath(), "Blending videos.."},
        {WriteOption::Merge, std::nullopt, MergeVideos::mergeOutputPath(), "Merging videos.."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status + std::string(c.look ? " with a look" : ""));
        openPair(0.3, 0.4);
        if (c.mode == WriteOption::Merge) tap("mergeButton");
        editor->selectedIndex = c.look;
        // Calls the action itself and not save(), because the overlay's text has to be read while
        // the render is still running.
        editor->saveAction();
        ASSERT_TRUE(ProgressOverlay::isVisible());
        EXPECT_EQ(ProgressOverlay::current()->status(), c.status);
        EXPECT_EQ(editor->videoPlayer->rate(), 0);
        ASSERT_TRUE(waitUntil([] { return !ProgressOverlay::isVisible(); }));
        settle(1);

        auto* chooser = presented<SavingTypeController>();
        ASSERT_NE(chooser, nullptr);
        EXPECT_FALSE(chooser->isimage);
        // The chooser holds its delegate weakly, so it is locked for the comparison. The cast
        // matters as well: the editor has several base classes, and pointers to different ones may
        // hold different addresses.
        EXPECT_EQ(chooser->delegate.lock().get(), static_cast<savingMethodPass*>(editor.get()));
        ASSERT_EQ(editor->finalSaveVideoURL, c.output);
        EXPECT_TRUE(std::filesystem::is_regular_file(c.output));
        chooser->dismiss(false);
        settle();
        editor->dismiss(false);
        settle();
    }
}

TEST_F(BlendEditorTest, ChosenFormatsOpenTheirSheetWithTheMovieAndShareFollows) {
    openPair(0.3, 0.4);
    save();
    ASSERT_NE(presented<SavingTypeController>(), nullptr);
    // While the chooser is open, this closes the chooser and not the editor, which goes on to
    // present the sheets below.
    editor->dismiss(false);
    settle();
    // One movie format and one picture format: both sheets must get the rendered movie and no
    // picture.
    for (auto method : {SavingtypeMethod::MP4Video, SavingtypeMethod::PNG}) {
        editor->passSavingMethod(method);
        settle(1);
        auto* sheet = presented<TestSheet>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->format(), method);
        EXPECT_EQ(sheet->videoUrl, editor->finalSaveVideoURL);
        EXPECT_EQ(sheet->shareImage, nullptr);
        EXPECT_EQ(sheet->delegate.lock().get(), static_cast<NewSavingMethod*>(editor.get()));
        EXPECT_EQ(sheet->savingDelegate.lock().get(),
                  static_cast<DataPassingToShareController*>(editor.get()));
        editor->dismiss(false);
        settle();
    }
    // Opens a sheet through the editor's other way in, so that there is one on screen to hand back
    // a result.
    editor->openSavingMethod(SavingtypeMethod::TIFF);
    settle(1);
    ASSERT_NE(presented<TestSheet>(), nullptr);

    // The sheet hands back its result: it closes, the loaded ad shows, then the share screen.
    ASSERT_NE(editor->interstitial, nullptr) << "the editor loaded a full-screen ad";
    // The call returns the presenter used until now, which is kept so that it can be put back.
    auto headless = setFullScreenAdPresenter(std::make_shared<QtFullScreenAdPresenter>());
    SaveModelDetails details;
    details.shareimage = Image::make(clipPicture(recipe(1, {9, 9, 9})));
    // No file is written here; the path is only followed from the sheet's result to the share
    // screen.
    details.sharedURL = home.path() / "Documents" / "out.tiff";
    details.saveType = SavingtypeMethod::TIFF;
    editor->passDataToShare(details);
    EXPECT_NE(presented<TestSheet>(), nullptr) << "the hand-off waits for the main queue";
    settle(1);
    auto* ad = presented<FullScreenAdController>();
    // Put back before the check on the ad, since a failed ASSERT leaves the test at once and later
    // tests would then run with the wrong presenter.
    setFullScreenAdPresenter(headless);
    ASSERT_NE(ad, nullptr);
    ad->close();
    settle(2);
    auto* share = presented<RateShareController>();
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->shareImage, details.shareimage);
    EXPECT_EQ(share->fetchData, SavingtypeMethod::TIFF);
    EXPECT_EQ(share->sharevideoURL, details.sharedURL);
    EXPECT_EQ(editor->enumType, SavingtypeMethod::TIFF);
    EXPECT_EQ(editor->finalURL, details.sharedURL);
}

TEST_F(BlendEditorTest, WithoutAnAdTheShareScreenFollowsAtOnce) {
    openPair(0.3, 0.4);
    // Drops the loaded ad, so the hand-off has nothing to show before the share screen.
    editor->interstitial.reset();
    SaveModelDetails details;
    details.shareimage = Image::make(clipPicture(recipe(1, {9, 9, 9})));
    // A path is given on purpose: the last check shows that the editor leaves it out for a JPG.
    details.sharedURL = home.path() / "ignored.png";
    details.saveType = SavingtypeMethod::JPG;
    editor->passDataToShare(details);
    settle(2);
    auto* share = presented<RateShareController>();
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->fetchData, SavingtypeMethod::JPG);
    EXPECT_FALSE(share->sharevideoURL) << "a JPG hands no file";
}

TEST_F(BlendEditorTest, AFailedRenderTakesTheOverlayDownAndStaysOnTheEditor) {
    struct Case {
        const char* what;
        // Runs after the editor has opened, so the clips load normally and only the save meets the
        // damage.
        std::function<void(BlendEditorTest&)> spoil;
        const char* line;
    } cases[] = {
        {"the composer cannot write its movie",
         [](BlendEditorTest& t) {
             // A folder where the movie goes cannot be cleared, so the export fails.
             std::filesystem::create_directories(MergeVideos::blendOutputPath() / "kept");
             (void)t;
         },
         "rendering failed"},
        {"the look cannot write its movie",
         [](BlendEditorTest& t) {
             // A plain file takes the place of the output folder, so the folder cannot be made.
             // Its parent has to exist first or the file itself could not be written.
             std::filesystem::create_directories(LUTFilters::outputFolder().parent_path());
             std::ofstream(LUTFilters::outputFolder()) << "in the way";
             // With a look chosen the save goes on past the blend to the look step, which is the
             // one meant to fail here.
             t.editor->selectedIndex = 3;
         },
         "the look could not be applied"},
        {"a clip vanished from disk", [](BlendEditorTest& t) { std::filesystem::remove(t.second); },
         "rendering failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openPair(0.3, 0.4);
        c.spoil(*this);
        save();
        EXPECT_FALSE(ProgressOverlay::isVisible());
        EXPECT_EQ(editor->presentedViewController(), nullptr) << "no chooser opens";
        EXPECT_TRUE(consoleHas(c.line));
        EXPECT_EQ(root->presentedViewController(), editor.get());
        // Whatever a round put in the way is removed, or the blocked blend of the first case would
        // make the second fail too early. The error code keeps a path that is absent or cannot be
        // removed from throwing.
        std::error_code ec;
        std::filesystem::remove_all(MergeVideos::blendOutputPath(), ec);
        std::filesystem::remove_all(LUTFilters::outputFolder(), ec);
        editor->dismiss(false);
        settle();
    }
}

TEST_F(BlendEditorTest, ClipsThatCannotPlayLeaveAWorkingScreen) {
    const auto broken = clips / "broken.mp4";
    std::ofstream(broken) << "not a movie at all";
    // One thirtieth of a second, a single frame: the shortest clip that can still play to its end.
    const auto single = makeClip("single.mp4", recipe(1.0 / 30, {90, 90, 90}));
    open({broken, single}, false);
    EXPECT_TRUE(consoleHas("cannot play"));
    EXPECT_TRUE(consoleHas("cannot open"));
    // The broken file is left out of the clips, so the one good clip stands alone.
    EXPECT_EQ(editor->videoClips.size(), 1u);
    // The single frame plays to its end and the replay button comes.
    EXPECT_TRUE(waitUntil([&] {
        // The clock moves inside the polled condition, so each poll gives the player one more
        // frame's time until the button shows.
        queue_->advance(1.0 / 30);
        return playButtonShown();
    }));
    save();
    EXPECT_FALSE(ProgressOverlay::isVisible());
    EXPECT_EQ(editor->presentedViewController(), nullptr);

    // A merge of nothing that plays fails the same way.
    tap("mergeButton");
    // The list is emptied by hand, so the merge starts with no clips at all.
    editor->videoClips.clear();
    save();
    EXPECT_FALSE(ProgressOverlay::isVisible());
    EXPECT_EQ(editor->presentedViewController(), nullptr);
}

TEST_F(BlendEditorTest, AClipWithoutPicturesPlaysItsSoundButIsNotRendered) {
    const auto music = Bundle::main().pathForResource("Smile", "mp3");
    ASSERT_TRUE(music);
    const auto clip = makeClip("clip.mp4", recipe(0.3, {90, 90, 90}));
    open({clip, *music}, false);
    // A file with sound only still counts as a clip, unlike the broken file in the test above; it
    // is the render that turns it down.
    EXPECT_EQ(editor->videoClips.size(), 2u);
    save();
    EXPECT_TRUE(consoleHas("has no pictures"));
    EXPECT_FALSE(ProgressOverlay::isVisible());
    EXPECT_EQ(editor->presentedViewController(), nullptr);
}

// Blend or Merge, a look and an added clip are steps: undone, the screen shows the mode,
// the look's mark, the preview and the merge row it showed before, and redone, after.
TEST_F(BlendEditorTest, EachStepUndoesAndRedoesWhatTheEditorShowed) {
    openPair();
    const auto third = makeClip("third.mp4", recipe(0.4, {30, 200, 30}));
    pickFromTheClips();
    auto addThird = [&] {
        editor->addnew_writemergeAction(editor->outlet<Button>("addButton"));
        settle(1);
        auto* picker = presented<ImagePickerController>();
        ASSERT_NE(picker, nullptr);
        editor->imagePickerDidFinishPicking(*picker,
                                            {ImagePickerController::movieType, nullptr, third});
    };
    struct Shown {
        VideoEditorState state;
        bool blendSelected, mergeToolShown, secondShown;
        int merged;
        std::vector<double> lookBorders;
        bool operator==(const Shown&) const = default;
        std::string text() const {
            std::string t = std::to_string(int(state.option)) + " look " +
                            std::to_string(state.look.value_or(-1)) + " clips " +
                            std::to_string(state.clips.size()) + " " +
                            std::to_string(blendSelected) + std::to_string(mergeToolShown) +
                            std::to_string(secondShown) + " " + std::to_string(merged) + " borders";
            for (double b : lookBorders)
                t += " " + std::to_string(b);
            return t;
        }
    };
    auto shown = [&] {
        Shown s{editor->currentState(),
                labelColour("blendLabel") == QColor(0xaf, 0x52, 0xde),
                editor->mergetoolView->isVisible(),
                editor->playerController2->isVisible(),
                editor->mergecollectionView->numberOfItems(0),
                {}};
        for (int i : {1, 2})
            if (auto* cell = static_cast<BlendCollectionCell*>(
                    editor->filtercollectionView->cellForItem({0, i})))
                s.lookBorders.push_back(ViewLayer::of(cell->thumbImageView()).borderWidth());
        return s;
    };
    auto tapLook = [&](int item) {
        auto* cell = editor->filtercollectionView->cellForItem({0, item});
        ASSERT_NE(cell, nullptr);
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
    };
    auto& history = editor->history();
    expectEachStepUndoesAndRedoes<std::string>(
        history,
        {
            {"merge", [&] { tap("mergeButton"); }},
            {"a look on the merge", [&] { tapLook(1); }},
            {"another look", [&] { tapLook(2); }},
            {"blend", [&] { tap("blendButton"); }},
            {"an added clip", addThird},
        },
        [&] { return shown().text(); }, [&] { settle(1); });
    EXPECT_EQ(history.count(), 5);
    EXPECT_EQ(editor->videoClips.size(), 3u);
    // All the way back: the blend of the two clips, no look.
    for (int i = 0; i < 5; ++i) {
        history.undo();
        settle(1);
    }
    EXPECT_EQ(editor->currentState(),
              (VideoEditorState{WriteOption::Blend, std::nullopt, {first, second}}));
    EXPECT_FALSE(editor->outlet<Button>("undoButton")->isEnabled());
    EXPECT_TRUE(editor->outlet<Button>("redoButton")->isEnabled());
    // A new step drops what was undone.
    editor->selectLook(7);
    EXPECT_FALSE(history.canRedo());
}

TEST_F(BlendEditorTest, TheKeysUndoButNotWhileTheMergeToolFadesOrASheetIsUp) {
    openPair();
    QApplication::setActiveWindow(window_.get());
    editor->selectLook(3);
    tap("mergeButton");
    QTest::keyClick(editor->view(), Qt::Key_Z, Qt::ControlModifier);
    settle(1);
    EXPECT_EQ(editor->renderoptionSelection, WriteOption::Blend);
    QTest::keyClick(editor->view(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    // The merge tool fades in for half a second: the next key waits for nothing and is ignored.
    QTest::keyClick(editor->view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->renderoptionSelection, WriteOption::Merge);
    settle(1);
    editor->saveAction();
    ASSERT_TRUE(waitUntil([] { return !ProgressOverlay::isVisible(); }));
    settle(1);
    ASSERT_NE(editor->presentedViewController(), nullptr);
    editor->history().undo();
    EXPECT_EQ(editor->renderoptionSelection, WriteOption::Merge);
    EXPECT_EQ(editor->selectedIndex, 3);
}

} // namespace
} // namespace duet::test
