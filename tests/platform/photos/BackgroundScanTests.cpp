// The first scan on the library's queue: in steps, newest first, with work asked for
// meanwhile served between the steps, and overtaken by a whole rescan without doubling.
#include "LibraryFixture.h"
#include "platform/base/ConsoleCapture.h"

#include <mutex>

namespace duet::test {
namespace {

namespace fs = std::filesystem;

class BackgroundScanTest : public LibraryTest {
protected:
    // `count` photos in the extra folder, a minute apart; the last is the newest.
    void writePhotos(int count) {
        auto bytes = encodeJPEG(halvesPicture(16, 12), 0.8);
        ASSERT_TRUE(bytes);
        for (int i = 0; i < count; ++i) {
            fs::path file = extraFolder() / ("p" + std::to_string(1000 + i) + ".jpg");
            ASSERT_TRUE(writeFileAtomically(file, *bytes).ok());
            setModificationTime(file, utc(2023, 1, 1) + 60.0 * i);
        }
    }

    // Every report the scan gives, in order.
    std::vector<ScanProgress> reports;
    std::mutex reportsMutex;
    PhotoLibrary::ScanObserver recorder() {
        return [this](const ScanProgress& progress) {
            std::lock_guard lock(reportsMutex);
            reports.push_back(progress);
        };
    }
};

TEST_F(BackgroundScanTest, ReportsEachStepNewestFirstAndServesOtherWorkBetweenThem) {
    // Three whole steps and a few files more.
    const int photos =
        int(LibraryScan::stepFiles(0) + LibraryScan::stepFiles(1) + LibraryScan::stepFiles(2)) + 5;
    writePhotos(photos);
    auto library = openAuthorized();
    std::vector<size_t> seenBetweenSteps;
    std::string newestAfterFirstStep;
    library->scanInBackground([&](const ScanProgress& progress) {
        recorder()(progress);
        if (reports.size() == 1)
            newestAfterFirstStep =
                library->indexedAssets(LibraryMediaType::Image)[0].filePath.filename().string();
        // Posted now, it runs before the next step: the scan does not keep the queue.
        library->queue().async([&] {
            seenBetweenSteps.push_back(library->indexedAssets(LibraryMediaType::Image).count());
        });
    });
    library->drain();

    ASSERT_EQ(reports.size(), 4u);
    int read = 0;
    for (size_t i = 0; i < reports.size(); ++i) {
        read = std::min(photos, read + int(LibraryScan::stepFiles(i)));
        EXPECT_EQ(reports[i].toRead, photos);
        EXPECT_EQ(reports[i].read, read);
        EXPECT_EQ(reports[i].finished, i + 1 == reports.size());
        EXPECT_EQ(seenBetweenSteps[i], size_t(reports[i].read)) << "served between steps";
    }
    EXPECT_EQ(newestAfterFirstStep, "p" + std::to_string(1000 + photos - 1) + ".jpg");

    // Once scanned, a second call only says so; fetches do not scan again.
    reports.clear();
    library->scanInBackground(recorder());
    library->drain();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].finished);
    EXPECT_EQ(reports[0].toRead, 0);
    EXPECT_EQ(library->fetchAssets(LibraryMediaType::Image).count(), size_t(photos));
}

// A whole rescan between two steps finishes the work; the scan it overtook stops without
// adding anything twice, and a photo saved between steps stays.
TEST_F(BackgroundScanTest, ARescanOrAChangeBetweenStepsLosesAndDoublesNothing) {
    const int photos = int(LibraryScan::stepFiles(0) + LibraryScan::stepFiles(1)) + 1;
    writePhotos(photos);
    auto library = openAuthorized();
    bool changed = false;
    library->scanInBackground([&](const ScanProgress& progress) {
        recorder()(progress);
        if (reports.size() != 1) return;
        library->performChanges(
            [](ChangeRequest& r) { r.createAsset(Image::make(halvesPicture(8, 8))); },
            [&](bool success, std::optional<Error>) { changed = success; });
        library->queue().async([&] { EXPECT_TRUE(library->rescan().ok()); });
    });
    library->drain();
    EXPECT_TRUE(changed);
    ASSERT_GE(reports.size(), 2u);
    EXPECT_TRUE(reports.back().finished);
    EXPECT_LT(reports.back().read, photos) << "stopped: the rescan did the rest";
    auto images = library->fetchAssets(LibraryMediaType::Image);
    EXPECT_EQ(images.count(), size_t(photos + 1));
    std::set<fs::path> paths;
    for (const auto& asset : images)
        paths.insert(asset.filePath);
    EXPECT_EQ(paths.size(), images.count()) << "no file twice";
}

} // namespace
} // namespace duet::test
