#pragma once

#include "app/DidfinishWithImageProtocol.h"
#include "platform/graphics/Image.h"
#include "platform/ui/UndoHistory.h"
#include "platform/ui/ViewController.h"
#include "tools/screens/SplashBlurState.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <memory>
#include <optional>

namespace duet {

class BannerView;
class GestureRecognizer;
class ImageView;
class MaskedImageView;
class PanGestureRecognizer;
class PinchGestureRecognizer;
class ScrollView;
class VisualEffectView;
enum class BlurStyle;

// A photo blurred everywhere but inside a splash shape: a blurred copy lies beneath a
// sharp copy that shows only through the chosen shape's mask. People pick one of thirty
// shapes from a strip, drag it with one finger, scale it with two and pick one of three
// blur strengths. The blur is made once per strength; moving the shape only moves the mask.
// Done hands the finished picture, at the photo's own pixels, back with the slot's tag.
class SplashBlurController : public ViewController {
    Q_OBJECT
public:
    static constexpr int shapeCount = 30;
    static constexpr double shapeSide = 200;

    SplashBlurController();

    // Set before the screen loads.
    ImagePtr selectedImage;
    // The slot the photo came from and the receiver of the finished picture.
    std::optional<int> imageViewTag;
    std::shared_ptr<DidfinishWithImageProtocol> mydelegate;
    // The chosen shape's mask picture.
    ImagePtr maskImg;

    // The blur style of a segment; nothing outside the three.
    static std::optional<BlurStyle> blurStyleOfSegment(int segment);
    static std::string borderImageName(int shape);
    static std::string maskImageName(int shape);

    void blurtypesegmentAction(int segment);
    void backClick();
    void doneClick();
    // What the screen shows, at the photo's own pixels: the sharp shape over the blurred
    // photo (without the shape's outline), or the photo itself before a shape is chosen.
    Result<ImagePtr> renderedPicture() const;
    void SahpeButtonTapped(int tag);
    void HandlePanWithGestureRecognizer(PanGestureRecognizer& pan);
    void HandlePinch(PinchGestureRecognizer& pinch);
    // What the recognisers do, in container points and scale factors.
    void moveShapeBy(QPointF translation);
    void scaleShapeBy(double factor);

    ImageView* maskImageView() const;
    VisualEffectView* blurEffectView() const;
    // The movable shape's frame in the sharp copy's points, with its current scaling.
    QRectF shapeFrame() const;

    // A shape, a blur strength and each drag or pinch of the shape are steps of this history.
    UndoHistory& history() const { return *history_; }
    SplashBlurState currentState() const;
    void showState(const SplashBlurState& state);

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

private:
    void installBlur(std::optional<BlurStyle> style);
    void buildShapeStrip();
    void applyMask();
    void chooseShape(int tag);
    void connectHistory();
    UndoHistory::Readiness historyReadiness() const;
    void recordChange(const std::function<void()>& change, UndoStep::MergeKey key = 0);

    MaskedImageView* originalImageView_ = nullptr;
    ImageView* blurImageView_ = nullptr;
    QWidget* containerView_ = nullptr;
    ScrollView* shapescrollView_ = nullptr;
    QPointer<ImageView> maskImageView_;
    QPointer<VisualEffectView> blurEffectView_;
    std::optional<int> shape_;
    int shownSegment_ = 1;
    UndoHistory* history_ = new UndoHistory(this);
    StateRecorder<SplashBlurState> steps_{
        *history_, [this](const SplashBlurState& state) { showState(state); }};
};

} // namespace duet
