#pragma once

#include "app/DidfinishWithImageProtocol.h"
#include "platform/base/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/UndoHistory.h"
#include "platform/ui/ViewController.h"
#include "tools/screens/CropState.h"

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

    // A ratio and each move or zoom of the photo under the box are steps of this history.
    UndoHistory& history() const { return *history_; }
    CropState currentState() const;
    void showState(const CropState& state);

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
    void connectHistory();
    UndoHistory::Readiness historyReadiness() const;
    // A move or zoom a person made since the last step.
    void photoMoved();
    // The screen changed by itself (a layout, a crop): that is where the next step starts.
    void settle();
    void chooseRatio(int row);

    ScrollView* scroll_ = nullptr;
    ImageView* imageView_ = nullptr;
    CropView* cropView_ = nullptr;
    CollectionView* strip_ = nullptr;
    LayoutConstraint* widthConstraint_ = nullptr;
    LayoutConstraint* heightConstraint_ = nullptr;
    bool laidOut_ = false;
    UndoHistory* history_ = new UndoHistory(this);
    StateRecorder<CropState> steps_{*history_,
                                    [this](const CropState& state) { showState(state); }};
    CropState settled_;
    UndoStep::MergeKey moveKey_ = 0;
    bool personMoving_ = false;
    // The picture's room at the last layout: the box's shape builds on it.
    QSize laidOutRoom_;
};

} // namespace duet
