#include "photo/FullSizeComposite.h"

#include "photo/BlendFilter.h"
#include "photo/EditorCanvas.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/ImageResize.h"
#include "platform/imaging/BandedFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <new>
#include <optional>
#include <vector>

namespace duet {

namespace {

Error renderError(std::string description) {
    return Error{"FullSizeComposite", 1, std::move(description)};
}

// The picture's pixel size once turned upright.
Size uprightPixels(const Image& image) {
    double w = image.pixelWidth(), h = image.pixelHeight();
    return swapsAxes(image.orientation()) ? Size{h, w} : Size{w, h};
}

// A layer with the same geometry, opacity, clipping and content mode, without picture or
// sublayers.
std::shared_ptr<Layer> geometryOf(const Layer& layer) {
    const Size bounds = layer.boundsSize();
    const Point c = layer.center();
    auto copy = Layer::make(
        Rect(c.x - bounds.width / 2, c.y - bounds.height / 2, bounds.width, bounds.height));
    copy->setTransform(layer.transform());
    copy->setOpacity(layer.opacity());
    copy->setClipsToBounds(layer.clipsToBounds());
    copy->setContentMode(layer.contentMode());
    return copy;
}

} // namespace

ImagePtr FullSizeComposite::photoToCover(const ImagePtr& photo, Size points, double scale) {
    if (!photo || points.isEmpty()) return nullptr;
    auto upright = photo->uprightBitmap();
    if (!upright || upright->isEmpty()) return nullptr;
    const double k = std::max(points.width * scale / upright->width(),
                              points.height * scale / upright->height());
    // Rounding dust in a canvas worked out from the photo's own shape is no reduction.
    if (k >= 1 - 1e-9) return Image::make(upright, 1.0);
    const int w = std::max(1, int(std::lround(upright->width() * k)));
    const int h = std::max(1, int(std::lround(upright->height() * k)));
    return resizedImage(*photo, w, h);
}

FullSizeComposite::FullSizeComposite(const EditorCanvas& canvas, Source background,
                                     Source foreground)
    : points_(canvas.BackimgView->boundsSize()) {
    background_ = {std::move(background), geometryOf(*canvas.BackimgView),
                   canvas.BackimgView->image() != nullptr};
    foreground_ = {std::move(foreground), geometryOf(*canvas.frontImgview),
                   canvas.frontImgview->image() != nullptr};
    // The background photo's pixels across the canvas; without one, the foreground's, and
    // without either the one pixel per point there is nothing more to show than.
    const ImagePtr& measure =
        background_.source.original ? background_.source.original : foreground_.source.original;
    if (measure && points_.width > 0 && points_.height > 0) {
        pixels_ = uprightPixels(*measure);
        scale_ = pixels_.width / points_.width;
    }
    if (!(scale_ > 0) || !std::isfinite(scale_)) {
        scale_ = 1;
        pixels_ = {};
    }
}

Size FullSizeComposite::pixelSize() const {
    // The background photo's own pixels exactly, though the canvas's shape was worked out in
    // points and may be a hair off the photo's.
    if (!pixels_.isEmpty()) return pixels_;
    return Canvas::pixelSizeFor(points_, scale_);
}

Result<ImagePtr> FullSizeComposite::render() const {
    const Size size = pixelSize();
    if (Status s = checkPixelLimit(size.width, size.height, "the full-size picture"); !s)
        return s.error();
    try {
        return renderLayers();
    } catch (const std::bad_alloc&) {
        return renderError("Not enough memory for the full-size picture of " +
                           std::to_string(int(size.width)) + " x " +
                           std::to_string(int(size.height)) + " pixels");
    }
}

ImagePtr FullSizeComposite::layerPicture(const Plan& plan) const {
    const Source& source = plan.source;
    ImagePtr full = photoToCover(source.original, points_, scale_);
    if (!full || !source.working) return nullptr;
    // Lengths the tools measured on the working copy's pixels grow with the full photo's.
    const double resolution = uprightPixels(*full).width / uprightPixels(*source.working).width;
    return source.look.render(full, resolution);
}

namespace {

constexpr int kBandRows = 256;

const Status kNoPicture =
    Error{"FullSizeComposite", 1, "A layer's look gave no picture at full size"};

} // namespace

bool FullSizeComposite::blendsStraightIn() const {
    const Layer& geometry = *background_.layer;
    const bool fillsTheCanvas = geometry.transform() == AffineTransform() &&
                                geometry.frame() == Rect(0, 0, points_.width, points_.height);
    return background_.source.look.kind == LayerLook::Kind::Blend && fillsTheCanvas &&
           background_.source.working;
}

ImagePtr FullSizeComposite::backgroundPicture() const {
    if (blendsStraightIn()) return photoToCover(background_.source.original, points_, scale_);
    return layerPicture(background_);
}

Status FullSizeComposite::drawBackground(Canvas& canvas, const ImagePtr& picture) const {
    if (!picture) return kNoPicture;
    const Layer& geometry = *background_.layer;
    if (blendsStraightIn()) {
        const LayerLook& look = background_.source.look;
        const Rect rect =
            Layer::placement(picture->size(), geometry.bounds(), geometry.contentMode());
        canvas.saveState();
        if (geometry.clipsToBounds()) canvas.clipToRect(geometry.bounds());
        const bool drawn =
            BlendFilter().drawBlend(canvas, *picture, *picture, look.row, look.value, rect);
        canvas.restoreState();
        return drawn ? success() : kNoPicture;
    }
    auto layer = geometryOf(geometry);
    layer->setImage(picture);
    layer->render(canvas);
    return success();
}

Status FullSizeComposite::drawForeground(Canvas& canvas, const ImagePtr& picture) const {
    if (!picture) return kNoPicture;
    // Drawn inside an empty copy of the background, so it lands where the canvas shows it.
    auto background = geometryOf(*background_.layer), layer = geometryOf(*foreground_.layer);
    layer->setImage(picture);
    background->addSublayer(layer);
    // In bands of whole device rows: a zoomed or moved layer is resampled for the part the
    // clip leaves, so a band costs a band's pixels rather than a second full-size picture.
    const AffineTransform toUser = canvas.ctm().inverted();
    const Bitmap& pixels = canvas.bitmap();
    const int end = pixels.firstRow() + pixels.rowCount();
    for (int top = pixels.firstRow(); top < end; top += kBandRows) {
        const int rows = std::min(kBandRows, end - top);
        canvas.saveState();
        canvas.clipToRect(toUser.apply(Rect(0, top, canvas.pixelWidth(), rows)));
        background->render(canvas);
        canvas.restoreState();
    }
    return success();
}

Status FullSizeComposite::drawGroup(Canvas& canvas) const {
    auto background = geometryOf(*background_.layer), foreground = geometryOf(*foreground_.layer);
    for (auto [plan, layer] : {std::pair{&background_, background}, {&foreground_, foreground}}) {
        if (!plan->shown) continue;
        ImagePtr picture = layerPicture(*plan);
        if (!picture) return kNoPicture;
        layer->setImage(std::move(picture));
    }
    background->addSublayer(foreground);
    background->render(canvas);
    return success();
}

Canvas FullSizeComposite::resultCanvas(Bitmap pixels) const {
    const Size size = pixelSize();
    Canvas canvas(std::move(pixels), scale_);
    // Stretch the canvas's points over the photo's pixels both ways.
    canvas.scaleBy(1, size.height / (points_.height * scale_));
    return canvas;
}

Result<ImagePtr> FullSizeComposite::renderLayers() const {
    const Size size = pixelSize();
    Canvas canvas = resultCanvas(Bitmap(int(size.width), int(size.height)));
    // Layer by layer, each from fresh copies so that renders on several threads share
    // nothing; renderInBands draws a band of the result the same way.
    if (background_.layer->opacity() < 1) {
        if (Status s = drawGroup(canvas); !s) return s.error();
    } else {
        if (background_.shown)
            if (Status s = drawBackground(canvas, backgroundPicture()); !s) return s.error();
        if (foreground_.shown)
            if (Status s = drawForeground(canvas, layerPicture(foreground_)); !s) return s.error();
    }
    // The canvas's own pixels become the picture: a copy would be another full-size bitmap.
    ImagePtr result = Image::make(std::move(canvas.bitmap()), scale_);
    if (!result) return renderError("The full-size picture could not be drawn");
    // The result is the background photo's, at its size: it keeps that photo's metadata.
    if (const ImagePtr& photo = background_.source.original; photo && photo->exif())
        return result->withExif(photo->exif());
    return result;
}

} // namespace duet

namespace duet {

namespace {

// Bands no shorter than this, however wide the picture: a band's resampling reads a few rows
// around it more than once.
constexpr int kMinimumBandRows = 64;

Error bandError(std::string description) {
    return Error{"FullSizeComposite", 2, std::move(description)};
}

// The rows of a picture that a band of device rows [top, end) draws from, through the map of
// its pixels onto the device: those the band covers and the taps its resampling reaches
// around them (a widened cubic when the picture shrinks), with a row to spare for rounding.
std::pair<int, int> sourceRows(const AffineTransform& toDevice, int top, int end, int height) {
    const double scale = toDevice.d;
    const double reach = 2.0 * std::max(1.0, 1.0 / scale) + 2.0;
    const double first = (top - toDevice.ty) / scale - reach;
    const double last = (end - toDevice.ty) / scale + reach;
    const int a = int(std::clamp(std::floor(first), 0.0, double(height)));
    const int b = int(std::clamp(std::ceil(last), double(a), double(height)));
    return {a, b};
}

// The look's rendered rows handed over as a reader's rows.
Status handOver(const Result<Bitmap>& rendered, uint8_t* const* rows, int count) {
    if (!rendered) return rendered.error();
    for (int i = 0; i < count; ++i)
        std::memcpy(rows[i], rendered->row(i), size_t(rendered->width()) * 4);
    return success();
}

// The look's rows of a photo, top to bottom, as a reader: each read renders the rows asked
// for over the window of the photo's rows that their reach takes.
RowWindow::Reader lookReader(std::shared_ptr<RowWindow> photo, LayerLook::Rows look) {
    auto next = std::make_shared<int>(0);
    return [photo = std::move(photo), look = std::move(look), next](uint8_t* const* rows,
                                                                    int count) -> Status {
        const int first = *next;
        auto held = photo->hold(first - look.reach, first + count + look.reach);
        if (!held) return held.error();
        const Bitmap& band = **held;
        // A filter works on a picture of the window's rows alone.
        auto window = std::make_shared<Bitmap>(band.width(), band.rowCount());
        std::memcpy(window->row(0), band.row(band.firstRow()), band.byteCount());
        *next += count;
        return handOver(look.render(std::move(window), first - band.firstRow(), count), rows,
                        count);
    };
}

// The same for a look without reach, straight from the photo's rows as they are read.
RowWindow::Reader pixelLookReader(const FullSizeComposite::PhotoRows& photo, LayerLook::Rows look) {
    return [read = photo.read, width = photo.width, look = std::move(look)](uint8_t* const* rows,
                                                                            int count) -> Status {
        auto pixels = std::make_shared<Bitmap>(width, count);
        std::vector<uint8_t*> into;
        for (int y = 0; y < count; ++y)
            into.push_back(pixels->row(y));
        if (Status s = read(into.data(), count); !s) return s;
        return handOver(look.render(std::move(pixels), 0, count), rows, count);
    };
}

// The rows a layer is drawn from: its photo's as they are read, or its look's over them.
std::shared_ptr<RowWindow> drawnRows(const FullSizeComposite::PhotoRows& photo,
                                     const LayerLook::Rows& look) {
    if (look.render && look.reach == 0)
        return std::make_shared<RowWindow>(photo.width, photo.height, pixelLookReader(photo, look));
    auto rows = std::make_shared<RowWindow>(photo.width, photo.height, photo.read);
    if (!look.render) return rows;
    return std::make_shared<RowWindow>(photo.width, photo.height, lookReader(rows, look));
}

} // namespace

bool FullSizeComposite::layerInBands(const Plan& plan) const {
    const ImagePtr& photo = plan.source.original;
    if (!photo || !plan.source.working || photo->orientation() != ImageOrientation::Up)
        return false;
    if (!plan.layer->transform().isScaleTranslate()) return false;
    // Drawn from all its pixels: photoToCover keeps a photo that does not more than cover.
    const double k = std::max(points_.width * scale_ / photo->pixelWidth(),
                              points_.height * scale_ / photo->pixelHeight());
    return k >= 1 - 1e-9;
}

bool FullSizeComposite::drawsInBands() const {
    if (pixels_.isEmpty() || !background_.shown || background_.layer->opacity() < 1) return false;
    if (!layerInBands(background_)) return false;
    if (!lookRows(background_)) return false;
    if (!foreground_.shown) return true;
    return layerInBands(foreground_) && lookRows(foreground_);
}

std::optional<LayerLook::Rows> FullSizeComposite::lookRows(const Plan& plan) const {
    const Source& s = plan.source;
    if (&plan == &background_ && blendsStraightIn()) {
        // Drawn straight in from the photo's rows, which a tint would need whole.
        if (BlendFilter::tintColor(s.look.row)) return std::nullopt;
        return LayerLook::Rows{};
    }
    // Lengths measured on the working copy grow as in layerPicture.
    return s.look.rows(double(s.original->pixelWidth()) / uprightPixels(*s.working).width);
}

AffineTransform FullSizeComposite::pictureToDevice(const Plan& plan, Size picturePixels) const {
    const Size size = pixelSize();
    const AffineTransform ctm = AffineTransform::scale(1, size.height / (points_.height * scale_))
                                    .concat(AffineTransform::scale(scale_, scale_));
    const Layer& layer = *plan.layer;
    const Rect rect = Layer::placement(picturePixels, layer.bounds(), layer.contentMode());
    AffineTransform m = AffineTransform::scale(rect.width() / picturePixels.width,
                                               rect.height() / picturePixels.height)
                            .concat(AffineTransform::translation(rect.x(), rect.y()))
                            .concat(layer.contentToParent());
    if (&plan == &foreground_) m = m.concat(background_.layer->contentToParent());
    return m.concat(ctm);
}

Status FullSizeComposite::renderInBands(const PhotoRows& background, const PhotoRows& foreground,
                                        const RowSink& sink, int bandRows) const {
    if (!drawsInBands()) return bandError("The composite cannot be drawn in bands");
    const Size size = pixelSize();
    const int width = int(size.width), height = int(size.height);
    auto matches = [](const PhotoRows& rows, const ImagePtr& photo) {
        return rows.width == photo->pixelWidth() && rows.height == photo->pixelHeight();
    };
    const bool front = foreground_.shown;
    if (!matches(background, background_.source.original) ||
        (front && !matches(foreground, foreground_.source.original)))
        return bandError("The photos' rows are not the photos' sizes");

    // Each layer's look on its photo's rows as they are read.
    std::shared_ptr<RowWindow> backRows = drawnRows(background, *lookRows(background_));
    std::shared_ptr<RowWindow> frontRows =
        front ? drawnRows(foreground, *lookRows(foreground_)) : nullptr;
    const AffineTransform backMap =
        pictureToDevice(background_, {double(background.width), double(background.height)});
    const AffineTransform frontMap =
        front ? pictureToDevice(foreground_, {double(foreground.width), double(foreground.height)})
              : backMap;

    // The pictures one band is drawn from: windows of the photos' rows, their looks applied,
    // at one pixel a point as photoToCover and the looks give them.
    struct Sources {
        ImagePtr back, front;
    };
    using Window = Result<std::shared_ptr<const Bitmap>>;
    auto window = [](RowWindow* rows, const AffineTransform& map, int top, int end,
                     int h) -> Window {
        if (!rows) return std::shared_ptr<const Bitmap>();
        auto [a, b] = sourceRows(map, top, end, h);
        if (a == b) return std::shared_ptr<const Bitmap>(); // the layer misses the band
        return rows->hold(a, b);
    };
    auto read = [&](int top, int rows) -> Result<Sources> {
        auto frontRead = std::async(std::launch::async, window, frontRows.get(),
                                    std::cref(frontMap), top, top + rows, foreground.height);
        Window back = window(backRows.get(), backMap, top, top + rows, background.height);
        Window fore = frontRead.get();
        if (!back) return back.error();
        if (!fore) return fore.error();
        return Sources{*back ? Image::make(*back, 1.0) : nullptr,
                       *fore ? Image::make(*fore, 1.0) : nullptr};
    };
    auto draw = [&](int top, int rows, const Sources& sources) -> Result<Bitmap> {
        Canvas canvas = resultCanvas(Bitmap::band(width, height, top, rows));
        if (Status s = drawBackground(canvas, sources.back); !s) return s.error();
        if (sources.front)
            if (Status s = drawForeground(canvas, sources.front); !s) return s.error();
        return std::move(canvas.bitmap());
    };
    auto hand = [&sink](const Bitmap& band) {
        std::vector<const uint8_t*> rows;
        for (int y = band.firstRow(); y < band.firstRow() + band.rowCount(); ++y)
            rows.push_back(band.row(y));
        return sink(rows.data(), int(rows.size()));
    };

    // Three bands in flight: the next one's rows read, this one drawn, the last one handed on.
    if (bandRows <= 0) bandRows = std::max(kMinimumBandRows, BandedFilter::kBandPixels / width);
    const int bands = (height + bandRows - 1) / bandRows;
    auto rowsOf = [&](int band) { return std::min(bandRows, height - band * bandRows); };
    auto next = std::async(std::launch::async, read, 0, rowsOf(0));
    std::future<Status> handed;
    Bitmap drawn;
    auto finishHanding = [&]() -> Status { return handed.valid() ? handed.get() : success(); };
    for (int band = 0; band < bands; ++band) {
        Result<Sources> sources = next.get();
        if (band + 1 < bands)
            next = std::async(std::launch::async, read, (band + 1) * bandRows, rowsOf(band + 1));
        auto stop = [&](const Error& e) -> Status {
            if (next.valid()) next.wait();
            finishHanding();
            return e;
        };
        if (!sources) return stop(sources.error());
        Result<Bitmap> pixels = draw(band * bandRows, rowsOf(band), *sources);
        if (!pixels) return stop(pixels.error());
        if (Status s = finishHanding(); !s) return stop(s.error());
        drawn = std::move(*pixels);
        handed = std::async(std::launch::async, hand, std::cref(drawn));
    }
    return finishHanding();
}

} // namespace duet
