#pragma once

#include "app/DidfinishWithImageProtocol.h"
#include "platform/base/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ViewController.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace duet {

class CollectionView;
class CropView;
class ImageView;
class LayoutConstraint;
class ScrollView;

// Crops one photo to a ratio of the strip: the photo zooms and pans in a scroller beneath
// a fixed crop box, and Crop hands the part under the box back with the slot's tag. Given
// a frame of a video it also renders the same part of the video and hands that file back
// once it is written, so the slot takes the cropped clip.
class CropViewController : public ViewController {
    Q_OBJECT
public:
    CropViewController();

    // Set by the presenter before the screen shows.
    std::optional<int> imageViewTag;
    ImagePtr originalImag;
    std::optional<std::filesystem::path> videoUrl;
    std::optional<bool> isVideo;
    std::shared_ptr<DidfinishWithImageProtocol> mydelegate;

    // The box width the ratio rules last set, and the box's width as laid out on load.
    double cropviewWidth = 0;
    double backupcropviewWidth = 0;
    std::optional<int> selectedIndex;

    // Where a cropped video is written (in the app's temporary folder, replaced by each crop).
    static std::filesystem::path croppedVideoLocation();

    void backAction();
    void cropAction();
    // A tap on a ratio row.
    void selectRatio(int row);
    // The smallest zoom at which the photo covers the crop box.
    void zoomToFill();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void connectRatioStrip();
    // True when the box's size changed.
    bool applyRatio(int row);
    void applyStoredRatio();
    void reshapeBox(int row);
    void showPicture(const ImagePtr& picture);
    void centrePhoto();
    // The crop box in the scroller's content coordinates, where the image view's frame is.
    Rect cropBoxInContent();
    void cropVideo(const Rect& relative, Size displayed);

    ScrollView* scroll_ = nullptr;
    ImageView* imageView_ = nullptr;
    CropView* cropView_ = nullptr;
    CollectionView* strip_ = nullptr;
    LayoutConstraint* widthConstraint_ = nullptr;
    LayoutConstraint* heightConstraint_ = nullptr;
    bool laidOut_ = false;
};

} // namespace duet
