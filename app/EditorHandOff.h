#pragma once

#include "app/DidfinishWithImageProtocol.h"
#include "app/ImageEffectReplaceProtocol.h"
#include "platform/base/Geometry.h"
#include "platform/graphics/Image.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace duet {

// What the home screen fills in on the screens it opens, as their fields are named: each
// of those screens takes its inputs through one of these before it is presented.

// The photo editor: the two photos (background, then foreground) and who replaces them.
class PhotoEditorInput {
public:
    virtual ~PhotoEditorInput() = default;
    virtual void setImages(std::vector<ImagePtr> images) = 0;
    virtual void setReplaceDelegate(std::weak_ptr<ImageEffectReplaceProtocol> delegate) = 0;
};

// The video editor: the two movies, the pictures their slots show, and who replaces them.
class VideoEditorInput {
public:
    virtual ~VideoEditorInput() = default;
    virtual void setVideoURLs(std::vector<std::filesystem::path> videourlArr) = 0;
    virtual void setThumbnails(std::vector<ImagePtr> thumbimageArr) = 0;
    virtual void setReplaceDelegate(std::weak_ptr<ImageEffectReplaceProtocol> delegate) = 0;
};

// The video crop: the movie to crop, the first movie's shape and size to crop it to, the
// slot it goes to and who takes the cropped movie.
class VideoCropInput {
public:
    virtual ~VideoCropInput() = default;
    virtual void setVideo(std::filesystem::path videoUrl, std::optional<double> aspectRatio,
                          std::optional<Size> videoSize, int imageViewTag) = 0;
    virtual void setCropDelegate(std::weak_ptr<DidfinishWithImageProtocol> mydelegate) = 0;
};

} // namespace duet
