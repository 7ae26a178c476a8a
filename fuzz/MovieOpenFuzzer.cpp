// The movie opener as the library and the video commands use it: open, find the video
// track, make the first frame.
#include "FuzzInput.h"
#include "platform/media/Asset.h"
#include "platform/media/ImageGenerator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto path = duet::fuzz::inputFile({data, size}, ".mp4");
    auto asset = duet::Asset::open(path);
    if (!asset || !(*asset)->firstTrack(duet::MediaType::Video)) return 0;
    duet::ImageGenerator generator(*asset);
    generator.appliesPreferredTrackTransform = true;
    (void)generator.copyImage(duet::MediaTime::zero());
    return 0;
}
