#pragma once

#include "app/DidfinishWithImageProtocol.h"
#include "app/EditorHandOff.h"
#include "platform/base/Geometry.h"
#include "platform/ui/ViewController.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace duet {

class CollectionView;
class CropRectView;

// Cuts the second video to the first one's shape: its first frame under a crop rectangle
// of that shape, which the person moves and resizes; Done renders that part of the whole
// video and hands the file to the home screen, which closes this screen.
class VideoCropController : public ViewController, public VideoCropInput {
    Q_OBJECT
public:
    VideoCropController();

    void setVideo(std::filesystem::path url, std::optional<double> ratio, std::optional<Size> size,
                  int tag) override;
    void setCropDelegate(std::weak_ptr<DidfinishWithImageProtocol> delegate) override;

    // Outlets.
    QWidget* containerView = nullptr;
    QWidget* playerView = nullptr;
    CropRectView* cropRatioView = nullptr;

    // Inputs and state.
    std::weak_ptr<DidfinishWithImageProtocol> mydelegate;
    std::optional<std::filesystem::path> videoUrl;
    std::optional<int> selectedIndex;
    std::optional<double> aspectRatio;
    std::optional<int> imageViewTag;
    std::optional<Size> videoSize;

    void videocropDone();
    void cancelClick();
    // A tap on a ratio icon.
    void selectRatio(int item);

    void escapePressed() override { cancelClick(); }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void connectRatioStrip();
    // Width over height of the target size; nothing without a usable size.
    std::optional<double> targetRatio() const;
    void applyTargetRatio();
    void cropFailed(const std::string& why);

    CollectionView* strip_ = nullptr;
    bool exporting_ = false;
};

} // namespace duet
