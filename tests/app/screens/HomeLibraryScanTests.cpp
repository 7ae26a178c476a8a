// The home screen over a library of a few thousand photos that has no index yet: the grid
// shows at once and fills as the scan goes, while the main queue keeps turning.
#include "HomeScreenFixture.h"
#include "app/screens/PhotoColllectionCell.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/ui/SegmentedControl.h"

#include <QProgressBar>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace duet::test {
namespace {

namespace fs = std::filesystem;

constexpr int kPhotos = 2000;

// Holds the library's queue between two of its tasks (two steps of the scan) until it goes.
class QueueGate {
public:
    explicit QueueGate(PhotoLibrary& library) : state_(std::make_shared<State>()) {
        library.queue().async([state = state_] {
            std::unique_lock lock(state->mutex);
            state->entered = true;
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return state->open; });
        });
        std::unique_lock lock(state_->mutex);
        state_->changed.wait(lock, [this] { return state_->entered; });
    }
    ~QueueGate() {
        std::lock_guard lock(state_->mutex);
        state_->open = true;
        state_->changed.notify_all();
    }

private:
    // Shared with the task, which may still be waking when the gate is gone.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false, open = false;
    };
    std::shared_ptr<State> state_;
};

// A 24 x 18 photo, one of a few kinds.
std::vector<uint8_t> smallJpeg(int kind) {
    Bitmap b(24, 18);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            p[0] = uint8_t(60 * kind), p[1] = uint8_t(10 * x), p[2] = uint8_t(12 * y);
            p[3] = 255;
        }
    return encodeJPEG(b, 0.8).value();
}

class HomeScanTest : public HomeScreenTest {
protected:
    fs::path photos() const { return home.path() / "Photos"; }

    // Small photos, a minute apart; "IMG_1999.jpg" is the newest.
    void makePhotos() {
        fs::create_directories(photos());
        std::vector<std::vector<uint8_t>> kinds;
        for (int kind = 0; kind < 4; ++kind)
            kinds.push_back(smallJpeg(kind));
        using namespace std::chrono;
        const auto start = file_clock::now() - hours(24 * 30);
        for (int i = 0; i < kPhotos; ++i) {
            const fs::path file =
                photos() / ("IMG_" + std::to_string(10000 + i).substr(1) + ".jpg");
            ASSERT_TRUE(writeFileAtomically(file, kinds[size_t(i % 4)]).ok());
            fs::last_write_time(file, start + minutes(i));
        }
    }

    PhotoLibraryConfiguration configuration() {
        PhotoLibraryConfiguration configuration;
        configuration.ownFolder = home.path() / "Library";
        configuration.extraFolders = {photos()};
        configuration.defaults = &defaults;
        return configuration;
    }
    void openOverPhotos() {
        library = std::move(PhotoLibrary::open(configuration()).value());
        library->requestAuthorization(nullptr);
        library->drain();
        screen = std::make_shared<Home>(library.get());
        window_->setRootViewController(screen);
        window_->show();
    }

    int shown() { return screen->outlet<CollectionView>("collectionView")->numberOfItems(0); }
    QProgressBar* bar() { return screen->view()->findChild<QProgressBar*>("scanProgressView"); }
};

TEST_F(HomeScanTest, TheGridFillsAsTheScanGoesWhileTheMainQueueKeepsTurning) {
    makePhotos();
    openOverPhotos();
    settle(0.3); // the set-up delay: the grid shows the empty index, the scan starts
    EXPECT_EQ(shown(), 0);
    ASSERT_NE(bar(), nullptr);

    std::vector<int> counts;
    std::string firstShown;
    bool barShown = false, answeredDuringScan = false;
    for (int round = 0; round < 500 && !(shown() == kPhotos && !bar()->isVisible()); ++round) {
        // With the library's thread held, every task due on the main queue runs to its end:
        // none waits for the scan, and none reads a file or makes a picture itself.
        QueueGate hold(*library);
        const size_t pictures = library->thumbnailCache().count();
        const auto indexed = library->indexedAssets(LibraryMediaType::Image).count();
        settle(0);
        EXPECT_EQ(library->thumbnailCache().count(), pictures)
            << "a picture made on the main queue";
        EXPECT_EQ(size_t(shown()), indexed) << "the grid shows what the index holds";
        counts.push_back(shown());
        if (firstShown.empty() && shown() > 0)
            firstShown = (*screen->imageAsset)[0].filePath.filename().string();
        barShown = barShown || bar()->isVisible();
        if (!answeredDuringScan && shown() > kPhotos / 4 && shown() < kPhotos) {
            // Input is answered mid-scan: the stock photos and back.
            screen->outlet<SegmentedControl>("segmentControl")->setSelectedSegmentIndex(1);
            screen->segmentAction(1);
            EXPECT_EQ(shown(), int(screen->photos.size()));
            screen->segmentAction(0);
            EXPECT_EQ(size_t(shown()), indexed);
            answeredDuringScan = true;
        }
    }
    finishLibraryWork();
    ASSERT_EQ(shown(), kPhotos);
    EXPECT_TRUE(answeredDuringScan);
    EXPECT_TRUE(barShown) << "a long scan shows its progress";
    EXPECT_FALSE(bar()->isVisible()) << "and hides it when done";

    // It filled step by step, never losing a cell, the first ones after the first step.
    ASSERT_FALSE(counts.empty());
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
    const auto firstCells = std::find_if(counts.begin(), counts.end(), [](int n) { return n > 0; });
    ASSERT_NE(firstCells, counts.end());
    EXPECT_EQ(*firstCells, int(LibraryScan::kFirstStepFiles));
    EXPECT_GE(std::set<int>(counts.begin(), counts.end()).size(), 6u);
    // Newest first, and the first cells shown were the newest files.
    EXPECT_EQ(firstShown, "IMG_1999.jpg");
    EXPECT_EQ((*screen->imageAsset)[0].filePath.filename(), "IMG_1999.jpg");
    EXPECT_EQ((*screen->imageAsset)[size_t(kPhotos - 1)].filePath.filename(), "IMG_0000.jpg");
}

// The order of events at launch over a library indexed before: the first frame without
// waiting for the library; at the 0.2-second set-up the grid shows the index at once, before
// the scan has read a file; the scan then brings what changed since; the cells' pictures
// come last, made off the main thread.
TEST_F(HomeScanTest, TheGridShowsTheIndexAtSetUpThenWhatTheScanFinds) {
    fs::create_directories(photos());
    const fs::path samples = Bundle::main().resourceDirectory() / "SampleLibrary";
    for (const auto& entry : fs::directory_iterator(samples))
        if (entry.path().extension() == ".jpg")
            fs::copy_file(entry.path(), photos() / entry.path().filename());
    int indexed = 0;
    { // the last run of the app
        auto earlier = std::move(PhotoLibrary::open(configuration()).value());
        earlier->requestAuthorization(nullptr);
        earlier->drain();
        ASSERT_TRUE(earlier->rescan().ok());
        indexed = int(earlier->indexedAssets(LibraryMediaType::Image).count());
    }
    ASSERT_GT(indexed, 0);
    openOverPhotos();
    ASSERT_TRUE(writeFileAtomically(photos() / "newest.jpg", smallJpeg(1)).ok());

    settle(0.19);
    EXPECT_EQ(shown(), 0) << "nothing is read before the set-up delay";
    {
        QueueGate hold(*library); // the scan cannot begin
        settle(0.01);
        EXPECT_EQ(shown(), indexed) << "the index, at once";
        auto* grid = screen->outlet<CollectionView>("collectionView");
        ASSERT_NE(grid->cellForItem({0, 0}), nullptr);
        EXPECT_EQ(
            static_cast<app::PhotoColllectionCell*>(grid->cellForItem({0, 0}))->imageView->image(),
            nullptr)
            << "its picture is still being made";
    }
    finishLibraryWork();
    EXPECT_EQ(shown(), indexed + 1);
    EXPECT_EQ((*screen->imageAsset)[0].filePath.filename(), "newest.jpg");
    auto* cell = static_cast<app::PhotoColllectionCell*>(
        screen->outlet<CollectionView>("collectionView")->cellForItem({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(cell->imageView->image(), nullptr);
}

} // namespace
} // namespace duet::test
