/*
 * Registers two factories, each building a new screen already filled with sample clips, so either
 * one can open without a presenter's input.
 */
#include "video/screens/VideoScenes.h"

#include "platform/base/Bundle.h"
#include "platform/ui/Storyboard.h"
#include "video/ThumbnailFromVideo.h"
#include "video/screens/BlendViewController.h"
#include "video/screens/VideoCropController.h"

namespace duet {
namespace {

// Only joins the path; whether the file exists is not checked here.
std::filesystem::path sampleClip(const char* name) {
    return Bundle::main().resourceDirectory() / "SampleLibrary" / name;
}

} // namespace

void registerVideoScenes(Storyboard& storyboard) {
    storyboard.registerScene("BlendViewController", [] {
        auto editor = std::make_shared<BlendViewController>();
        const std::vector<std::filesystem::path> pair = {sampleClip("beach-walk.mp4"),
                                                         sampleClip("harbour-evening.mp4")};
        editor->setVideoURLs(pair);
        // Pictures go in the same order as the clips, and one that could not be read is passed on
        // as null.
        editor->setThumbnails({thumbnailFromVideo(pair[0], MediaTime::zero()),
                               thumbnailFromVideo(pair[1], MediaTime::zero())});
        return editor;
    });
    storyboard.registerScene("VideoCropController", [] {
        auto crop = std::make_shared<VideoCropController>();
        // A target size of 1 by 1 makes the crop square, as only its ratio, 1.0, shapes the
        // rectangle.
        crop->setVideo(sampleClip("dune-drive.mp4"), 1.0, Size{1, 1}, 201);
        return crop;
    });
}

} // namespace duet
