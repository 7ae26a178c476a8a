// Sharing one file: the share sheet arrives on the next main-queue turn.
#include "SaveRoadFixture.h"
#include "export/screens/ShareFile.h"
#include "platform/ui/ShareSheet.h"

#include <fstream>

namespace duet::test {
namespace {

using ShareFileTest = SaveRoadTest;

TEST_F(ShareFileTest, TheShareSheetForTheFileIsPresentedOnTheNextMainQueueTurn) {
    const auto file = home.path() / "UntitledPdf.pdf";
    std::ofstream(file) << "%PDF";
    shareFile(file, *editor);
    // The presentation is queued, so nothing may appear until the main queue gets its turn.
    EXPECT_EQ(editor->presentedViewController(), nullptr) << "not while the caller runs";
    queue_->runPending();
    // The cast gives null for any other kind of screen, so this checks what is presented and not
    // merely that something is.
    EXPECT_NE(dynamic_cast<ShareSheet*>(editor->presentedViewController()), nullptr);
}

TEST_F(ShareFileTest, APresenterThatIsGoneByThenPresentsNothing) {
    auto presenter = std::make_shared<ViewController>();
    shareFile(home.path() / "missing.svg", *presenter);
    // Drops the only owner while the request is still queued, so the task runs after its presenter
    // has been destroyed and must cope with that.
    presenter.reset();
    EXPECT_NO_THROW(queue_->runPending());
}

} // namespace
} // namespace duet::test
