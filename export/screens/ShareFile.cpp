/*
 * Builds the share sheet at once but presents it from a queued block that holds the screen weakly,
 * so a screen destroyed in between presents nothing.
 */
#include "export/screens/ShareFile.h"

#include "platform/base/MainQueue.h"
#include "platform/ui/ShareSheet.h"

namespace duet {

void shareFile(const std::filesystem::path& file, ViewController& from) {
    auto sheet = ShareSheet::forFile(file);
    std::weak_ptr<ViewController> presenter = from.weak_from_this();
    mainQueue().async([presenter, sheet] {
        if (auto screen = presenter.lock()) screen->present(sheet, true);
    });
}

} // namespace duet
