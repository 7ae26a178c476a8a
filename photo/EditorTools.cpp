#include "photo/EditorTools.h"

#include "photo/Adjustments.h"
#include "photo/BlendFilter.h"
#include "photo/BlendMix.h"
#include "photo/FilterPipeline.h"
#include "platform/base/Console.h"
#include "platform/base/GlobalQueue.h"
#include "platform/base/MainQueue.h"
#include "platform/graphics/DeviceProfile.h"

#include <algorithm>
#include <cmath>

namespace duet {

namespace {

// An operation that yields nothing leaves the layer (and the record of its look) as it was,
// and says so once per attempt; a layer without a picture (a photo without pixels) was
// reported when it opened.
void showLook(Layer& layer, const ImagePtr& image, LayerLook& shown, const LayerLook& look) {
    if (image) {
        layer.setImage(image);
        shown = look;
    } else if (layer.image()) {
        console().line("Photo editor: the tool gave no picture; the layer keeps the one it had");
    }
}

using Kind = LayerLook::Kind;

// The function is empty until setLayersChanged fills it. It is looked up through the shared
// pointer at call time, so work queued earlier runs the hook that is set when it lands.
void callHook(const std::shared_ptr<std::function<void()>>& hook) {
    if (hook && *hook) (*hook)();
}

} // namespace

// Shares the two photo layers with the canvas and keeps no reference to the canvas itself.
EditorTools::EditorTools(const EditorCanvas& canvas, ImagePtr photo0, ImagePtr photo1)
    : background_(canvas.BackimgView), foreground_(canvas.frontImgview), photo0_(std::move(photo0)),
      photo1_(std::move(photo1)) {}

const EditorTools::LookPtr& EditorTools::lookOf(const Layer& layer) const {
    return &layer == background_.get() ? backgroundLook_ : foregroundLook_;
}

void EditorTools::show(const std::shared_ptr<Layer>& layer, const ImagePtr& image,
                       LayerLook look) const {
    showLook(*layer, image, *lookOf(*layer), look);
}

void EditorTools::notifyChanged() const {
    callHook(changedHook_);
}

void EditorTools::selectRow(int row) {
    switch (ButtonSelection) {
    case blendTool:
        selectBlend(row);
        break;
    case filterTool:
        selectFilter(row);
        break;
    case adjustTool:
        selectAdjust(row);
        break;
    default:
        break;
    }
    // Covers the changes made directly above. Queued work has not landed yet and runs the hook
    // again when it does.
    notifyChanged();
}

void EditorTools::onMainQueue(std::function<void()> work) {
    // Counted before queueing, so idle() is false from the moment the caller gets control back.
    ++*pending_;
    mainQueue().async([work = std::move(work), pending = pending_, hook = changedHook_] {
        work();
        // The count drops before the hook runs, so a hook that asks idle() no longer sees this
        // work as outstanding.
        --*pending;
        callHook(hook);
    });
}

void EditorTools::blendLayer(const std::shared_ptr<Layer>& layer, const ImagePtr& photo,
                             double alpha, std::optional<double> fadeTo) {
    blendLayer(layer, photo, index, alpha, fadeTo);
}

void EditorTools::blendLayer(const std::shared_ptr<Layer>& layer, const ImagePtr& photo, int row,
                             double alpha, std::optional<double> fadeTo) {
    const auto& lane = layer == background_ ? backgroundLane_ : foregroundLane_;
    LayerState& planned = stateOf(*layer);
    planned = {{Kind::Blend, row, alpha}, false, fadeTo.value_or(planned.opacity)};
    BlendRequest request{lookOf(*layer), photo, row, alpha, fadeTo};
    if (!lane->running) return startBlend(layer, lane, std::move(request), pending_, changedHook_);
    // Only the newest waiting request is worth running once the current one lands.
    if (!lane->waiting) ++*pending_;
    lane->waiting = std::move(request);
}

void EditorTools::startBlend(std::shared_ptr<Layer> layer, std::shared_ptr<BlendLane> lane,
                             BlendRequest request, std::shared_ptr<std::atomic<int>> pending,
                             Hook changed) {
    ++*pending;
    lane->running = true;
    const double scale = DeviceProfile::current().scale;
    globalQueue(QualityOfService::UserInitiated)
        .async([layer, lane, request, scale, pending, changed] {
            ImagePtr blended = blendOnLane(*lane, request, scale);
            mainQueue().async([layer, lane, blended, request, pending, changed] {
                showLook(*layer, blended, *request.look, {Kind::Blend, request.row, request.alpha});
                const auto& fadeTo = request.fadeTo;
                if (fadeTo) layer->setOpacity(*fadeTo);
                lane->running = false;
                if (lane->waiting) {
                    BlendRequest next = std::move(*lane->waiting);
                    lane->waiting.reset();
                    --*pending;
                    startBlend(layer, lane, std::move(next), pending, changed);
                }
                --*pending;
                callHook(changed);
            });
        });
}

// For a straight row the first request costs two full blends, at 0 and at 1. Later opacities of
// the same photo, row and scale cost a mix: 0.25 followed by 0.5 blends nothing new.
ImagePtr EditorTools::blendOnLane(BlendLane& lane, const BlendRequest& request, double scale) {
    const BlendFilter blends;
    if (!blendIsLinearInAlpha(request.row))
        return blends.blendImage(request.photo, request.photo, request.row, request.alpha, scale);
    BlendEnds& ends = lane.ends;
    // A missing end counts as no cache, so a failed blend is tried again at the next request.
    if (ends.photo != request.photo || ends.row != request.row || ends.scale != scale ||
        !ends.at0 || !ends.at1)
        ends = {request.photo, request.row, scale,
                blends.blendImage(request.photo, request.photo, request.row, 0.0, scale),
                blends.blendImage(request.photo, request.photo, request.row, 1.0, scale)};
    return mixImages(ends.at0, ends.at1, request.alpha);
}

ImagePtr EditorTools::filtered(const Layer& layer, int row, const ImagePtr& photo) {
    // The layer's address picks the cache, so layer must be one of the two held here. An empty
    // result is not reused, and a failed filter is run again on the next call.
    FilteredLayer& cache = &layer == background_.get() ? backgroundFilter_ : foregroundFilter_;
    if (cache.row != row || cache.photo != photo || !cache.result)
        cache = {row, photo, applyFilter(row, photo)};
    return cache.result;
}

void EditorTools::selectBlend(int row) {
    // blendLayer takes its row from index, so this must come before the calls below.
    index = row;
    slider = {0.0, 1.0, 0.5};
    // The stored slider value, not the slider's new position, as the editor does.
    if (imagSelection == backgroundTarget)
        blendLayer(background_, photo0_, currentsliderValue, std::nullopt);
    else
        blendLayer(foreground_, photo1_, currentsliderValue, std::nullopt);
}

void EditorTools::selectFilter(int row) {
    index = row;
    slider = filterSliderSetting(row, imagSelection);
    if (imagSelection != backgroundTarget) {
        // The foreground always gets the filter at its defaults, sepia, halftone and
        // crystallize included.
        show(foreground_, filtered(*foreground_, row, photo1_), {Kind::Filter, row});
        noteShown(*foreground_);
        return;
    }
    switch (row) {
    case 14:
        show(background_, applyWidthFilter("CICMYKHalftone", photo0_, currentsliderValue),
             {Kind::Halftone, row, currentsliderValue});
        break;
    case 15:
        notePlanned(*background_, {Kind::Crystallize, 15, slider.value});
        onMainQueue(
            [layer = background_, photo = photo0_, radius = slider.value, look = backgroundLook_] {
                showLook(*layer, applyCrystallize(photo, radius), *look,
                         {Kind::Crystallize, 15, radius});
            });
        break;
    case 1:
        show(background_, applySepia(photo0_, currentsliderValue),
             {Kind::Sepia, row, currentsliderValue});
        break;
    default:
        show(background_, filtered(*background_, row, photo0_), {Kind::Filter, row});
        break;
    }
    if (row != 15) noteShown(*background_);
}

void EditorTools::selectAdjust(int row) {
    index = row;
    AdjustType = row;
    slider = adjustSliderSetting(row, imagSelection);
    const LayerLook look{Kind::Adjustment, AdjustType, currentsliderValue};
    if (imagSelection == bothTargets || imagSelection == backgroundTarget)
        show(background_, adjustedImage(AdjustType, photo0_, currentsliderValue), look);
    if (imagSelection == bothTargets || imagSelection == foregroundTarget)
        show(foreground_, adjustedImage(AdjustType, photo1_, currentsliderValue), look);
    if (imagSelection == bothTargets || imagSelection == backgroundTarget) noteShown(*background_);
    if (imagSelection == bothTargets || imagSelection == foregroundTarget) noteShown(*foreground_);
}

void EditorTools::adjustTargets(double value) {
    int row = AdjustType, target = imagSelection;
    if (target == bothTargets || target == backgroundTarget)
        notePlanned(*background_, {Kind::Adjustment, row, value});
    if (target == bothTargets || target == foregroundTarget)
        notePlanned(*foreground_, {Kind::Adjustment, row, value});
    onMainQueue([=, bg = background_, fg = foreground_, p0 = photo0_, p1 = photo1_,
                 bgLook = backgroundLook_, fgLook = foregroundLook_] {
        const LayerLook look{Kind::Adjustment, row, value};
        if (target == bothTargets || target == backgroundTarget)
            showLook(*bg, adjustedImage(row, p0, value), *bgLook, look);
        if (target == bothTargets || target == foregroundTarget)
            showLook(*fg, adjustedImage(row, p1, value), *fgLook, look);
    });
}

void EditorTools::filterSliderChanged(double value) {
    bool toBackground = imagSelection == backgroundTarget;
    const auto& layer = toBackground ? background_ : foreground_;
    const ImagePtr& photo = toBackground ? photo0_ : photo1_;
    switch (index) {
    case 1:
        show(layer, applySepia(photo, value), {Kind::Sepia, 1, value});
        break;
    case 15:
        notePlanned(*layer, {Kind::Crystallize, 15, value});
        onMainQueue([layer, photo, value, look = lookOf(*layer)] {
            showLook(*layer, applyCrystallize(photo, value), *look, {Kind::Crystallize, 15, value});
        });
        break;
    case 14:
        show(layer, applyWidthFilter("CICMYKHalftone", photo, value), {Kind::Halftone, 14, value});
        break;
    default:
        // The filter's output does not depend on the slider, which only fades the layer.
        show(layer, filtered(*layer, index, photo), {Kind::Filter, index});
        layer->setOpacity(value);
        break;
    }
    if (index != 15) noteShown(*layer);
}

void EditorTools::sliderChanged(double value) {
    // The slider's thumb cannot pass its ends, so neither can a value from a caller that has
    // no thumb (duet-cli, assistive tools): past the ends the picture changes no further.
    if (std::isnan(value)) return;
    value = std::clamp(value, slider.minimum, slider.maximum);
    currentsliderValue = float(value);
    slider.value = value;
    switch (ButtonSelection) {
    case adjustTool:
        adjustTargets(value);
        break;
    case blendTool:
        if (imagSelection == foregroundTarget) blendLayer(foreground_, photo1_, value, value);
        if (imagSelection == backgroundTarget) blendLayer(background_, photo0_, value, value);
        break;
    case filterTool:
        filterSliderChanged(value);
        break;
    default:
        break;
    }
    notifyChanged();
}

// --- States ---

LayerState& EditorTools::stateOf(const Layer& layer) {
    return &layer == background_.get() ? backgroundState_ : foregroundState_;
}

const LayerState& EditorTools::state(int layer) const {
    return layer == backgroundTarget ? backgroundState_ : foregroundState_;
}

void EditorTools::noteShown(const Layer& layer) {
    stateOf(layer) = {*lookOf(layer), !layer.image(), layer.opacity()};
}

void EditorTools::notePlanned(const Layer& layer, LayerLook look) {
    LayerState& planned = stateOf(layer);
    planned = {look, false, planned.opacity};
}

void EditorTools::setOpacity(int layer, double opacity) {
    const auto& target = layer == backgroundTarget ? background_ : foreground_;
    target->setOpacity(opacity);
    stateOf(*target).opacity = target->opacity();
}

void EditorTools::clearLayer(int layer) {
    const auto& target = layer == backgroundTarget ? background_ : foreground_;
    target->setImage(nullptr);
    stateOf(*target).empty = true;
}

ImagePtr EditorTools::render(const Layer& layer, const LayerLook& look) {
    const ImagePtr& photo = &layer == background_.get() ? photo0_ : photo1_;
    switch (look.kind) {
    case Kind::Filter:
        return filtered(layer, look.row, photo);
    case Kind::Halftone:
        return applyWidthFilter("CICMYKHalftone", photo, look.value);
    case Kind::Blend: // restored on its lane
        return nullptr;
    default:
        return look.render(photo, 1.0);
    }
}

void EditorTools::restoreLayer(const std::shared_ptr<Layer>& layer, const LayerState& wanted) {
    LayerState& current = stateOf(*layer);
    if (!current.samePicture(wanted)) {
        if (!wanted.empty && wanted.look.kind == Kind::Blend) {
            // On the layer's lane, as the slider's blends: off the main thread, the new
            // opacity shown with the new picture when it lands.
            const ImagePtr& photo = layer == background_ ? photo0_ : photo1_;
            return blendLayer(layer, photo, wanted.look.row, wanted.look.value, wanted.opacity);
        }
        if (wanted.empty) {
            layer->setImage(nullptr);
        } else {
            show(layer, render(*layer, wanted.look), wanted.look);
            if (*lookOf(*layer) != wanted.look) return; // no picture: the layer keeps its own
        }
    }
    layer->setOpacity(wanted.opacity);
    current = wanted;
}

void EditorTools::restore(const LayerState& background, const LayerState& foreground) {
    restoreLayer(background_, background);
    restoreLayer(foreground_, foreground);
    notifyChanged();
}

} // namespace duet
