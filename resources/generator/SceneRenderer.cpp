#include "resources/generator/SceneRenderer.h"

#include <utility>

namespace duet::resgen {

SceneRenderer::SceneRenderer(std::string name, int width, int height)
    : name_(std::move(name)), width_(width), height_(height) {}

Bitmap SceneRenderer::render() const {
    Canvas canvas(width_, height_);
    paint(canvas);
    return canvas.develop(look());
}

} // namespace duet::resgen
