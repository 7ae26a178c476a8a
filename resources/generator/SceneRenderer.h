#pragma once

#include "platform/graphics/Bitmap.h"
#include "resources/generator/FloatCanvas.h"

#include <string>

namespace duet::resgen {

// One procedural picture. Each scene family paints into a float canvas at whatever size it
// is given, so tests can render small versions of the full-size resources.
class SceneRenderer {
public:
    SceneRenderer(std::string name, int width, int height);
    virtual ~SceneRenderer() = default;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // The resource name without extension, e.g. "stock_alpine_lake".
    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }

    Bitmap render() const;

protected:
    virtual void paint(FloatCanvas& canvas) const = 0;
    virtual FilmLook look() const { return {}; }
    // Small pictures with fine detail are painted this many times larger and averaged down,
    // which antialiases every edge at once.
    virtual int supersampling() const { return 1; }

private:
    std::string name_;
    int width_, height_;
};

} // namespace duet::resgen
