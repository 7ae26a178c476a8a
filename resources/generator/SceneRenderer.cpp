/*
 * Paints a scene on a canvas enlarged by its supersampling factor, averages it down to the
 * requested size, and only then applies the look.
 */
#include "resources/generator/SceneRenderer.h"

#include <algorithm>
#include <utility>

namespace duet::resgen {

SceneRenderer::SceneRenderer(std::string name, int width, int height)
    : name_(std::move(name)), width_(width), height_(height) {}

Bitmap SceneRenderer::render() const {
    int factor = std::max(1, supersampling());
    FloatCanvas canvas(width_ * factor, height_ * factor);
    paint(canvas);
    if (factor > 1) canvas = canvas.downsample(factor);
    return canvas.develop(look());
}

} // namespace duet::resgen
