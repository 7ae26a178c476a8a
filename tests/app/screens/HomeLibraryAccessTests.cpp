#include "HomeScreenFixture.h"
#include "platform/base/Files.h"
#include "platform/photos/LibraryAccessPresenter.h"
#include "platform/ui/LibraryAccessDialog.h"
#include "platform/ui/LibraryFolderList.h"
#include "platform/ui/LibrarySettingsDialog.h"
#include "platform/ui/QtLibraryAccessPresenter.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace duet::test {
namespace {

namespace fs = std::filesystem;

// Answers inside the call, before askForAccess() returns, and pays no attention to the folders
// offered. The answer is kept, so one object can serve several launches and its counter shows
// whether a later one asked again.
class ScriptedAccess : public LibraryAccessPresenter {
public:
    explicit ScriptedAccess(LibraryAccessAnswer answer) : answer_(std::move(answer)) {}
    void askForAccess(std::vector<fs::path>,
                      std::function<void(LibraryAccessAnswer)> answered) override {
        ++asked;
        answered(answer_);
    }
    int asked = 0;

private:
    LibraryAccessAnswer answer_;
};

// The access question names two folders: the sample library (eight photos, three clips)
// and "Chosen", which holds two of its photos.
class HomeAccessTest : public HomeScreenTest {
protected:
    // Directory order is unspecified, so which two photos are copied may vary; the tests rely on
    // their number and not on their names. The comma joins the copy and the count under the one
    // if.
    HomeAccessTest() {
        fs::create_directories(chosen());
        int copied = 0;
        for (const auto& entry : fs::directory_iterator(samples()))
            if (entry.path().extension() == ".jpg" && copied < 2)
                fs::copy_file(entry.path(), chosen() / entry.path().filename()), ++copied;
    }
    static fs::path samples() { return Bundle::main().resourceDirectory() / "SampleLibrary"; }
    fs::path chosen() const { return home.path() / "Chosen"; }

    void openAsking(std::shared_ptr<LibraryAccessPresenter> presenter) {
        open([&](PhotoLibraryConfiguration& configuration) {
            configuration.extraFolders.clear();
            configuration.offeredFolders = {samples(), chosen()};
            configuration.accessPresenter = presenter;
        });
        finishLibraryWork();
    }
    int items(int segment) {
        screen->segmentAction(segment);
        return screen->outlet<CollectionView>("collectionView")->numberOfItems(0);
    }
    LibrarySettingsDialog* settingsDialog() {
        return window_->findChild<LibrarySettingsDialog*>("LibrarySettingsDialog");
    }
};

// Copies count as photos of their own: allowing both folders gives 8 + 2 = 10 photos and 3 videos,
// while "Chosen" alone gives 2 photos and no video.
TEST_F(HomeAccessTest, TheAnswerDecidesWhatTheGridsShowAndIsAskedOnlyOnce) {
    const struct {
        const char* name;
        LibraryAccessAnswer answer;
        int photos, videos;
    } cases[] = {
        {"allow", {AuthorizationStatus::Authorized, {samples(), chosen()}}, 10, 3},
        {"limited", {AuthorizationStatus::Limited, {chosen()}}, 2, 0},
        {"don't allow", {AuthorizationStatus::Denied, {}}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The status outlives each round, so it has to be removed or the second case would keep
        // the first one's answer and never ask.
        defaults.removeObject("PhotoLibraryAuthorizationStatus"); // a first launch
        auto presenter = std::make_shared<ScriptedAccess>(c.answer);
        openAsking(presenter);
        EXPECT_EQ(presenter->asked, 1);
        EXPECT_EQ(items(0), c.photos);
        EXPECT_EQ(items(2), c.videos);
        EXPECT_GT(items(1), 0) << "stock photos need no access";
        EXPECT_EQ(settingsDialog(), nullptr) << "the answer was just given";

        // Opens with the same presenter, so a count still at 1 proves that the stored answer was
        // used.
        openAsking(presenter); // the next launch keeps the answer
        EXPECT_EQ(presenter->asked, 1);
        EXPECT_EQ(items(0), c.photos);
        EXPECT_EQ(settingsDialog() != nullptr, c.answer.status == AuthorizationStatus::Denied)
            << "a denial, found at launch, opens Duet's settings";
        // Closed here so that the next round does not find this dialog and take it for a new one.
        if (auto* dialog = settingsDialog()) dialog->close();
        settle();
    }
}

TEST_F(HomeAccessTest, TheSettingsDialogChangesAccessAndFoldersAndTheGridFollows) {
    auto denying =
        std::make_shared<ScriptedAccess>(LibraryAccessAnswer{AuthorizationStatus::Denied, {}});
    openAsking(denying);
    EXPECT_EQ(settingsDialog(), nullptr);
    // The dialog belongs to a launch that finds a denial already stored, not to the launch where
    // it was given, hence the second opening.
    openAsking(denying); // the launch after the denial
    LibrarySettingsDialog* dialog = settingsDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("Don't Allow")->isChecked());
    EXPECT_EQ(dialog->folderList()->allFolders(), (std::vector{samples(), chosen()}));
    EXPECT_TRUE(dialog->folderList()->checkedFolders().empty());

    // No folder was ticked under the denial, yet choosing Allow brings in both, as the count of 10
    // shows.
    dialog->findChild<QRadioButton*>("Allow")->click();
    dialog->findChild<QPushButton*>("Done")->click();
    finishLibraryWork();
    EXPECT_EQ(items(0), 10);
    EXPECT_EQ(items(2), 3);

    // Limited to one folder: the other's pictures leave the grid.
    auto* again = LibrarySettingsDialog::present(
        *library, [home = screen.get()] { home->segmentAction(home->currentsegmentIndex); });
    settle();
    again->findChild<QRadioButton*>("Limited")->click();
    auto* list = again->folderList();
    // Sets every row, because the earlier Allow may have left both ticked. Rows are matched by
    // path, so their order does not matter here.
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setCheckState(list->item(row)->text().toStdString() == chosen().string()
                                           ? Qt::Checked
                                           : Qt::Unchecked);
    again->findChild<QPushButton*>("Done")->click();
    finishLibraryWork();
    screen->segmentAction(0);
    library->drain();
    settle();
    EXPECT_EQ(library->authorizationStatus(), AuthorizationStatus::Limited);
    EXPECT_EQ(library->grantedFolders(), std::vector{chosen()});
    // Asks the library itself, so the result does not depend on the grid having been refreshed.
    EXPECT_EQ(library->fetchAssets(LibraryMediaType::Image).count(), 2u);
}

TEST_F(HomeAccessTest, TheRealDialogNamesTheFoldersAndLimitedTakesTheChosenOnes) {
    openAsking(std::make_shared<QtLibraryAccessPresenter>());
    auto* dialog = window_->findChild<LibraryAccessDialog*>("LibraryAccessDialog");
    ASSERT_NE(dialog, nullptr);
    const QString message = dialog->findChild<QLabel*>("message")->text();
    for (const auto& folder : {samples(), chosen()})
        EXPECT_TRUE(message.contains(QString::fromStdString(folder.string())))
            << message.toStdString();
    // The real presenter waits for a click, so at this point the question is still open and the
    // grid has to be empty.
    EXPECT_EQ(items(0), 0) << "nothing is read before the answer";
    for (const char* button : {"Allow", "Limited", "Don't Allow"})
        EXPECT_NE(dialog->findChild<QPushButton*>(button), nullptr) << button;

    dialog->findChild<QPushButton*>("Limited")->click();
    // Row 0 is the first folder offered. Unticking it leaves "Chosen", whose two photos are the
    // count expected below.
    dialog->folderList()->item(0)->setCheckState(Qt::Unchecked); // the sample library
    dialog->findChild<QPushButton*>("Done")->click();
    finishLibraryWork();
    EXPECT_EQ(library->authorizationStatus(), AuthorizationStatus::Limited);
    EXPECT_EQ(items(0), 2);
}

TEST_F(HomeAccessTest, APictureDamagedSinceTheScanFillsNoSlotAndIsNamed) {
    openAsking(std::make_shared<ScriptedAccess>(
        LibraryAccessAnswer{AuthorizationStatus::Authorized, {chosen()}}));
    // Besides checking the count, this puts the screen on the photo segment, so the selections
    // below pick library photos.
    ASSERT_EQ(items(0), 2);
    screen->didSelectItem(0);
    ASSERT_EQ(screen->assetCount, 1);
    // Kept for comparison, since a failed pick must leave the second slot showing exactly what it
    // showed before.
    const ImagePtr secondBefore = screen->slotImage(Home::secondSlotTag);
    // Same size and time, so the index still takes it for the photo it read.
    const fs::path damaged = (*screen->imageAsset)[1].filePath;
    const auto size = fs::file_size(damaged);
    const auto time = fs::last_write_time(damaged);
    // Writing gives the file a new modification time, so the old one is read beforehand and put
    // back afterwards. The same number of bytes keeps the size equal too, leaving the content as
    // the only difference.
    ASSERT_TRUE(writeFileAtomically(damaged, std::string(size, 'x')).ok());
    fs::last_write_time(damaged, time);

    // The pick fails only when the picture is read, so the count must stay at 1, with no second
    // image stored and no way on to the next step.
    screen->didSelectItem(1);
    EXPECT_EQ(screen->assetCount, 1);
    EXPECT_EQ(screen->imageArr.size(), 1u);
    EXPECT_EQ(screen->slotImage(Home::secondSlotTag), secondBefore);
    EXPECT_FALSE(nextShown());
    EXPECT_TRUE(consoleHas("Skipping library item " + damaged.string() + ": "))
        << "the console names it";
}

} // namespace
} // namespace duet::test
