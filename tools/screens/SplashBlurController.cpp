#include "tools/screens/SplashBlurController.h"

#include "ads/AdUnitIDs.h"
#include "ads/AdsConsentManager.h"
#include "platform/adkit/AdRequest.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Animator.h"
#include "platform/ui/BannerView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/KeyboardRow.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewLayer.h"
#include "platform/ui/VisualEffectView.h"
#include "tools/SplashComposite.h"
#include "tools/SplashShapeNames.h"
#include "tools/screens/MaskedImageView.h"

namespace duet {
namespace {

constexpr double kButtonStep = 59, kButtonSide = 54, kButtonInset = 5, kButtonTop = 3;
const QColor kChosenShape(253, 100, 51);

// The static's initialiser runs once per process, so making the screen again does not register the
// class twice. The constructor calls this so that the name is known before viewDidLoad asks for
// the outlet.
void registerMaskedImageViewClass() {
    static const bool registered = [] {
        InterfaceFile::registerWidget("MaskedImageView",
                                      [](QWidget* p) { return new MaskedImageView(p); });
        return true;
    }();
    (void)registered;
}

} // namespace

SplashBlurController::SplashBlurController() : ViewController("SplashBlurController") {
    registerMaskedImageViewClass();
}

// The cases follow the order of the titles set in viewDidLoad, so the two lists have to change
// together.
std::optional<BlurStyle> SplashBlurController::blurStyleOfSegment(int segment) {
    switch (segment) {
    case 0:
        return BlurStyle::ExtraLight;
    case 1:
        return BlurStyle::Regular;
    case 2:
        return BlurStyle::Dark;
    default:
        return std::nullopt;
    }
}

// Shapes count from 1 here while button tags count from 0, so callers pass tag + 1: tag 0 gives
// "s1-border".
std::string SplashBlurController::borderImageName(int shape) {
    return "s" + std::to_string(shape) + "-border";
}

std::string SplashBlurController::maskImageName(int shape) {
    return "s" + std::to_string(shape) + "-mask";
}

void SplashBlurController::viewDidLoad() {
    originalImageView_ = outlet<MaskedImageView>("originalImageView");
    blurImageView_ = outlet<ImageView>("blurImageView");
    containerView_ = outlet<QWidget>("containerView");
    shapescrollView_ = outlet<ScrollView>("shapescrollView");
    auto* segment = outlet<SegmentedControl>("blurtypeSegment");
    segment->setTitles({"Light", "Regular", "Dark"});
    segment->setSelectedSegmentIndex(1);
    connect(segment, &SegmentedControl::valueChanged, this,
            &SplashBlurController::blurtypesegmentAction);
    connect(outlet<Button>("backButton"), &Button::clicked, this, &SplashBlurController::backClick);
    connect(outlet<Button>("doneButton"), &Button::clicked, this, &SplashBlurController::doneClick);
    connectHistory();
    if (!selectedImage) {
        console().line("SplashBlurController: there is no photo to show");
        return;
    }
    originalImageView_->setImage(selectedImage);
    blurImageView_->setImage(selectedImage);
    installBlur(BlurStyle::Regular);
    buildShapeStrip();
}

void SplashBlurController::installBlur(std::optional<BlurStyle> style) {
    // Deleting through the QPointer also clears it, so with no style blurEffectView() returns
    // null, not a dangling pointer. Deleting null on the first call does nothing.
    delete blurEffectView_.data();
    if (style) {
        blurEffectView_ = new VisualEffectView(blurImageView_, *style);
        blurEffectView_->setObjectName("blurEffectView");
        AnchorLayout::anchor(blurEffectView_, "left=0; right=0; top=0; bottom=0",
                             "SplashBlurController");
        blurEffectView_->setGeometry(blurImageView_->rect());
        // Qt keeps a child added to a visible parent hidden until it is shown.
        blurEffectView_->show();
    }
    originalImageView_->raise();
}

void SplashBlurController::buildShapeStrip() {
    shapescrollView_->adoptSubviews();
    std::vector<Button*> buttons;
    for (int i = 0; i < shapeCount; ++i) {
        auto* button = new Button(shapescrollView_->contentView());
        buttons.push_back(button);
        button->setObjectName(QString("shapeButton%1").arg(i + 1));
        button->setAccessibleName(
            QString::fromStdString(SplashShapeNames::name(i + 1, shapeCount)));
        button->setGeometry(int(kButtonInset + kButtonStep * i), int(kButtonTop), int(kButtonSide),
                            int(kButtonSide));
        ViewLayer::of(button).setTag(i);
        ViewLayer::of(button).setBackgroundColor(Qt::transparent);
        button->setImage(Image::named(borderImageName(i + 1)));
        connect(button, &Button::clicked, this, [this, i] { SahpeButtonTapped(i); });
        button->show();
    }
    shapescrollView_->setContentSize({shapeCount * kButtonStep, kButtonTop});
    new KeyboardRow(shapescrollView_, std::move(buttons));
}

void SplashBlurController::viewDidLayoutSubviews() {
    if (!selectedImage || !containerView_) return;
    // The container's own size must be settled before the photo is fitted into it. A 400 by 200
    // photo in a 300 by 300 container comes out 300 by 150.
    AnchorLayout::layoutIfNeeded(view());
    const Size size = selectedImage->size();
    const QRectF fitted = ImageView::placement(
        QSizeF(size.width, size.height), QRectF(containerView_->rect()), ContentMode::AspectFit);
    ViewLayer::of(blurImageView_).setFrame(fitted);
    ViewLayer::of(originalImageView_).setFrame(fitted);
}

void SplashBlurController::viewDidAppear(bool) {
    auto* banner = outlet<BannerView>("bannerView");
    banner->setRootViewController(this);
    banner->setAdUnitID(AdUnitIDs::banner());
    // The request waits on consent; without it the banner is set up but loads nothing. The check
    // runs again on each appearance.
    if (AdsConsentManager::shared().canRequestAds()) banner->load(AdRequest());
}

void SplashBlurController::blurtypesegmentAction(int segment) {
    if (!selectedImage) return;
    // The control has already moved to the new segment; the step starts from the old one.
    SplashBlurState before = currentState();
    before.segment = shownSegment_;
    shownSegment_ = segment;
    installBlur(blurStyleOfSegment(segment));
    steps_.record(before, currentState());
}

void SplashBlurController::backClick() {
    if (auto* stack = NavigationController::of(this)) stack->popViewController(true);
}

void SplashBlurController::doneClick() {
    if (!selectedImage) return;
    if (!mydelegate || !imageViewTag) {
        console().line("SplashBlurController: nothing handed back: the presenter did not say "
                       "where the picture goes");
        return;
    }
    auto picture = renderedPicture();
    if (!picture) {
        console().line("SplashBlurController: nothing handed back: " + picture.error().description);
        return;
    }
    mydelegate->didFinishWithImage(*picture, *imageViewTag);
}

// The shape's frame and the blur are in the sharp copy's points, which show the whole photo
// fitted; the engine takes them in the photo's own points and pixels.
Result<ImagePtr> SplashBlurController::renderedPicture() const {
    SplashComposite::Splash splash;
    const Size photo = selectedImage ? selectedImage->size() : Size{};
    const QSizeF shown(originalImageView_ ? originalImageView_->size() : QSize());
    if (maskImageView_ && maskImg && !shown.isEmpty() && !photo.isEmpty()) {
        const double kx = photo.width / shown.width(), ky = photo.height / shown.height();
        const QRectF frame = shapeFrame();
        splash.mask = maskImg;
        splash.frame = {frame.x() * kx, frame.y() * ky, frame.width() * kx, frame.height() * ky};
        if (const auto style = blurStyleOfSegment(shownSegment_)) {
            splash.blurSigma = VisualEffectView::blurRadius * kx * selectedImage->scale();
            const QColor tint = VisualEffectView::tint(*style);
            splash.tint = {tint.redF(), tint.greenF(), tint.blueF(), tint.alphaF()};
        }
    }
    return SplashComposite::render(selectedImage, splash);
}

void SplashBlurController::SahpeButtonTapped(int tag) {
    if (!selectedImage || tag < 0 || tag >= shapeCount) return;
    recordChange([&] { chooseShape(tag); });
}

void SplashBlurController::chooseShape(int tag) {
    shape_ = tag;
    for (QObject* child : shapescrollView_->contentView()->children())
        if (auto* button = qobject_cast<Button*>(child)) {
            const bool chosen = ViewLayer::of(button).tag() == tag;
            ViewLayer::of(button).setBackgroundColor(chosen ? kChosenShape
                                                            : QColor(Qt::transparent));
            button->setSelected(chosen); // heard as the chosen shape
        }
    maskImg = Image::named(maskImageName(tag + 1));
    delete maskImageView_.data();
    auto* shape = new ImageView(originalImageView_);
    shape->setObjectName("maskImageView");
    shape->setImage(Image::named(borderImageName(tag + 1)));
    const QRectF bounds(originalImageView_->rect());
    ViewLayer::of(shape).setFrame(QRectF(bounds.center().x() - shapeSide / 2,
                                         bounds.center().y() - shapeSide / 2, shapeSide,
                                         shapeSide));
    ViewLayer::of(shape).setAlpha(1.0);
    shape->show();
    maskImageView_ = shape;
    new PanGestureRecognizer(shape, [this](GestureRecognizer& g) {
        HandlePanWithGestureRecognizer(static_cast<PanGestureRecognizer&>(g));
    });
    new PinchGestureRecognizer(shape, [this](GestureRecognizer& g) {
        HandlePinch(static_cast<PinchGestureRecognizer&>(g));
    });
    applyMask();
}

// Null until the first shape is tapped.
ImageView* SplashBlurController::maskImageView() const {
    return maskImageView_;
}

VisualEffectView* SplashBlurController::blurEffectView() const {
    return blurEffectView_;
}

// Scaling is about the centre. A frame at (50, 100) of 200 by 200 with scale 1.5 keeps its centre
// at (150, 200) and becomes (0, 50), 300 by 300.
QRectF SplashBlurController::shapeFrame() const {
    if (!maskImageView_) return {};
    const ViewLayer& layer = ViewLayer::of(maskImageView_);
    const QPointF centre = layer.frame().center() + layer.translation();
    const QSizeF size(layer.frame().width() * layer.scale().x(),
                      layer.frame().height() * layer.scale().y());
    return {centre - QPointF(size.width() / 2, size.height() / 2), size};
}

void SplashBlurController::applyMask() {
    if (!maskImageView_) return;
    // Passing the same maskImg pointer during a drag lets the view repaint just the old and new
    // frames together.
    originalImageView_->setMaskImage(maskImg, shapeFrame());
}

void SplashBlurController::HandlePanWithGestureRecognizer(PanGestureRecognizer& pan) {
    using State = GestureRecognizer::State;
    const UndoStep::MergeKey key = history_->keyForGesture(pan);
    if (pan.state() != State::Began && pan.state() != State::Changed) return;
    recordChange([&] { moveShapeBy(pan.translationInView(containerView_)); }, key);
    pan.setTranslation({0, 0}, containerView_);
}

void SplashBlurController::HandlePinch(PinchGestureRecognizer& pinch) {
    const UndoStep::MergeKey key = history_->keyForGesture(pinch);
    recordChange([&] { scaleShapeBy(pinch.scale()); }, key);
    pinch.setScale(1.0);
}

void SplashBlurController::moveShapeBy(QPointF translation) {
    if (!maskImageView_) return;
    ViewLayer& layer = ViewLayer::of(maskImageView_);
    // Dragging moves the layer's frame and leaves its transform alone, so the pinch scale
    // survives.
    layer.setFrame(layer.frame().translated(translation));
    applyMask();
}

void SplashBlurController::scaleShapeBy(double factor) {
    // Written as a negation so that NaN is refused along with zero and negative factors.
    if (!maskImageView_ || !(factor > 0)) return;
    ViewLayer& layer = ViewLayer::of(maskImageView_);
    layer.setTransform(layer.translation(), layer.scale() * factor);
    applyMask();
}

// --- History ---

void SplashBlurController::connectHistory() {
    history_->attach(view(), outlet<Button>("undoButton"), outlet<Button>("redoButton"));
    history_->setReadiness([this] { return historyReadiness(); });
}

UndoHistory::Readiness SplashBlurController::historyReadiness() const {
    if (!selectedImage || presentedViewController() || isBeingPresented() ||
        Animator::shared().isAnimating() || history_->isGestureActive())
        return UndoHistory::Readiness::Refuse;
    return UndoHistory::Readiness::Ready;
}

void SplashBlurController::recordChange(const std::function<void()>& change,
                                        UndoStep::MergeKey key) {
    const SplashBlurState before = currentState();
    change();
    steps_.record(before, currentState(), key);
}

SplashBlurState SplashBlurController::currentState() const {
    SplashBlurState state;
    state.segment = shownSegment_;
    state.shape = shape_;
    if (maskImageView_) {
        const ViewLayer& layer = ViewLayer::of(maskImageView_);
        state.frame = layer.frame();
        state.scale = layer.scale();
    }
    return state;
}

void SplashBlurController::showState(const SplashBlurState& state) {
    const SplashBlurState now = currentState();
    if (state.segment != now.segment) {
        shownSegment_ = state.segment;
        outlet<SegmentedControl>("blurtypeSegment")->setSelectedSegmentIndex(state.segment);
        installBlur(blurStyleOfSegment(state.segment));
    }
    if (state.shape != now.shape) {
        if (state.shape) {
            chooseShape(*state.shape);
        } else {
            // No shape yet: the sharp photo shows whole, as when the screen opened.
            delete maskImageView_.data();
            shape_.reset();
            maskImg.reset();
            for (QObject* child : shapescrollView_->contentView()->children())
                if (auto* button = qobject_cast<Button*>(child))
                    ViewLayer::of(button).setBackgroundColor(Qt::transparent);
            originalImageView_->setMaskImage(nullptr, {});
        }
    }
    if (!maskImageView_) return;
    ViewLayer& layer = ViewLayer::of(maskImageView_);
    layer.setFrame(state.frame);
    layer.setTransform(layer.translation(), state.scale);
    applyMask();
}

} // namespace duet
