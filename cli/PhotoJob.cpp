#include "cli/PhotoJob.h"

#include "photo/BlendFilter.h"
#include "photo/EditorCanvas.h"
#include "photo/EditorTools.h"
#include "photo/FullSizeComposite.h"
#include "photo/ViewSizePhoto.h"
#include "platform/base/MainQueue.h"
#include "platform/base/ManualQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/graphics/ExifReader.h"
#include "platform/graphics/ImageResize.h"
#include "platform/graphics/JpegRowReader.h"
#include "platform/graphics/JpegRowWriter.h"
#include "platform/graphics/JpegSegment.h"
#include "platform/graphics/PhotoMetadata.h"

#include <chrono>
#include <cmath>
#include <future>

namespace duet::cli {

namespace {

// The editor's slider: a blend row renders the layer's photo over itself at the slider
// value, and the same value becomes the layer's opacity. The layer's look, when blended.
LayerLook applySlider(Layer& layer, const ImagePtr& photo, std::optional<int> row, double alpha,
                      double scale) {
    LayerLook look;
    if (row) {
        if (auto blended = BlendFilter().blendImage(photo, photo, *row, alpha, scale)) {
            layer.setImage(blended);
            look = {LayerLook::Kind::Blend, *row, alpha};
        }
    }
    layer.setOpacity(alpha);
    return look;
}

// The tools' look where they changed the layer, else the slider's.
LayerLook lookOf(const LayerLook& tools, const LayerLook& slider) {
    return tools == LayerLook{} ? slider : tools;
}

// As the user does it: the filter tool, the layer, the row, then the slider if it moved.
void applyFilterChoice(EditorTools& tools, int target,
                       const std::optional<PhotoJob::FilterChoice>& choice) {
    if (!choice) return;
    tools.ButtonSelection = EditorTools::filterTool;
    tools.imagSelection = target;
    tools.selectRow(choice->row);
    if (choice->value) tools.sliderChanged(*choice->value);
}

void applyAdjustChoice(EditorTools& tools, const std::optional<PhotoJob::AdjustChoice>& choice) {
    if (!choice) return;
    tools.ButtonSelection = EditorTools::adjustTool;
    tools.imagSelection = choice->target;
    tools.selectRow(choice->row);
    tools.sliderChanged(choice->value);
}

// Runs the main queue until the tools' queued work has reached the layers.
void waitForTools(const EditorTools& tools) {
    auto idle = [&] { return tools.idle(); };
    auto backend = currentMainQueue();
    if (auto loop = std::dynamic_pointer_cast<RunLoop>(backend)) {
        loop->runUntil(idle, std::chrono::minutes(5));
    } else if (auto manual = std::dynamic_pointer_cast<ManualQueue>(backend)) {
        while (!idle() && manual->waitForTask(std::chrono::minutes(1)))
            manual->runPending();
    }
}

} // namespace

class PhotoJob::EditedCanvas {
public:
    EditedCanvas(Size root, const ImagePtr& photo0, const ImagePtr& photo1)
        : canvas(root, photo0, photo1), tools(canvas, photo0, photo1) {}

    EditorCanvas canvas;
    EditorTools tools;
    LayerLook background, foreground;
};

std::unique_ptr<PhotoJob::EditedCanvas> PhotoJob::edit(const ImagePtr& photo0,
                                                       const ImagePtr& photo1) const {
    auto edited = std::make_unique<EditedCanvas>(device.rootViewSize, photo0, photo1);
    EditorCanvas& canvas = edited->canvas;
    const LayerLook blend0 =
        applySlider(*canvas.BackimgView, photo0, backgroundRow, backgroundAlpha, device.scale);
    const LayerLook blend1 =
        applySlider(*canvas.frontImgview, photo1, foregroundRow, foregroundAlpha, device.scale);
    EditorTools& tools = edited->tools;
    applyFilterChoice(tools, backgroundTarget, backgroundFilter);
    applyFilterChoice(tools, foregroundTarget, foregroundFilter);
    applyAdjustChoice(tools, adjustment);
    waitForTools(tools);
    if (zoom != 1.0) {
        PinchGesture pinch{PinchGesture::State::Began, zoom};
        canvas.handlePinch(pinch);
    }
    PanGesture pan{move};
    canvas.handlePan(pan);
    edited->background = lookOf(tools.backgroundLook(), blend0);
    edited->foreground = lookOf(tools.foregroundLook(), blend1);
    return edited;
}

Result<ImagePtr> PhotoJob::render() const {
    const Error noPixels{"PhotoJob", 1, "the photos produced no picture"};
    if (!hasPixels(background) || !hasPixels(foreground)) return noPixels;
    Size root = device.rootViewSize;
    EditorCanvas layout(root, background, foreground);
    // The working copies: what the screen used to be handed, or what the editor reduces the
    // whole photos to for its canvas.
    const Size points = layout.Backgroundview2images->boundsSize();
    ImagePtr photo0 = screenScale ? scaledToCover(*background, root)
                                  : viewSizePhoto(background, points, device.scale);
    ImagePtr photo1 = screenScale ? scaledToCover(*foreground, root)
                                  : viewSizePhoto(foreground, points, device.scale);
    if (!photo0 || !photo1) return noPixels;

    auto edited = edit(photo0, photo1);
    if (screenScale) {
        ImagePtr captured = edited->canvas.capture(device.scale);
        if (!captured) return noPixels;
        return captured;
    }
    return FullSizeComposite(edited->canvas, {background, photo0, edited->background},
                             {foreground, photo1, edited->foreground})
        .render();
}

namespace {

// A JPEG as the canvas's layout needs it before any pixel is decoded: its size, at one pixel
// a point. Nothing for a photo turned by its Exif data, which is decoded whole.
ImagePtr jpegOutline(std::span<const uint8_t> jpeg, const JpegRowReader& rows) {
    if (ExifReader::orientationOfJpeg(jpeg) != ImageOrientation::Up) return nullptr;
    struct Outline : ImageSource {
        Rect area;
        Rect extent() const override { return area; }
        std::optional<Bitmap> render(const Rect&) const override { return std::nullopt; }
    };
    auto outline = std::make_shared<Outline>();
    outline->area = Rect(0, 0, rows.width(), rows.height());
    return Image::lazy(std::move(outline), 1.0);
}

// The working copy the editor makes of the photo, from a copy the decoder reduced as far as
// it can while still covering it.
ImagePtr workingCopy(std::span<const uint8_t> jpeg, Size photo, Size points, double scale) {
    const Size target = viewSizePixels(photo, points, scale).value_or(photo);
    int eighths = 1;
    while (eighths < 8 && (std::ceil(photo.width * eighths / 8) < target.width ||
                           std::ceil(photo.height * eighths / 8) < target.height))
        ++eighths;
    auto reader = JpegRowReader::open(jpeg, {}, eighths);
    if (!reader) return nullptr;
    auto pixels = (*reader)->readRest();
    if (!pixels) return nullptr;
    return viewSizePhoto(Image::make(std::move(*pixels)), photo, points, scale);
}

FullSizeComposite::PhotoRows rowsOf(JpegRowReader& reader) {
    return {reader.width(), reader.height(),
            [&reader](uint8_t* const* rows, int count) { return reader.read(rows, count); }};
}

} // namespace

std::optional<std::vector<uint8_t>>
PhotoJob::renderJpegInBands(std::span<const uint8_t> backgroundJpeg,
                            std::span<const uint8_t> foregroundJpeg, double quality) const {
    if (screenScale) return std::nullopt;
    // Opened first: a file the row decoder refuses (CMYK, a colour profile) goes no further.
    auto rows0 = JpegRowReader::open(backgroundJpeg);
    auto rows1 = JpegRowReader::open(foregroundJpeg);
    if (!rows0 || !rows1) return std::nullopt;
    ImagePtr outline0 = jpegOutline(backgroundJpeg, **rows0);
    ImagePtr outline1 = jpegOutline(foregroundJpeg, **rows1);
    if (!outline0 || !outline1) return std::nullopt;

    EditorCanvas layout(device.rootViewSize, outline0, outline1);
    const Size points = layout.Backgroundview2images->boundsSize();
    // The two working copies side by side, as the row decoders will work later.
    auto copy1 = std::async(std::launch::async, workingCopy, foregroundJpeg, outline1->size(),
                            points, device.scale);
    ImagePtr photo0 = workingCopy(backgroundJpeg, outline0->size(), points, device.scale);
    ImagePtr photo1 = copy1.get();
    if (!photo0 || !photo1) return std::nullopt;
    auto edited = edit(photo0, photo1);
    FullSizeComposite composite(edited->canvas, {outline0, photo0, edited->background},
                                {outline1, photo1, edited->foreground});
    edited.reset();
    if (!composite.drawsInBands()) return std::nullopt;

    const Size size = composite.pixelSize();
    auto writer = JpegRowWriter::start(int(size.width), int(size.height), quality);
    if (!writer) return std::nullopt;
    Status drawn = composite.renderInBands(
        rowsOf(**rows0), rowsOf(**rows1),
        [&](const uint8_t* const* rows, int count) { return (*writer)->write(rows, count); });
    // Rows of a damaged file decode, some wrong, where the whole road tells the user so.
    if (!drawn || (*rows0)->damaged() || (*rows1)->damaged()) return std::nullopt;
    auto encoded = (*writer)->finish();
    if (!encoded) return std::nullopt;
    // The result is the background photo's, and keeps its fields as the JPEG sheet's does.
    std::vector<uint8_t> exif = jpegExifBlock(backgroundJpeg);
    Image::ExifBlock block =
        exif.empty() ? nullptr : std::make_shared<const std::vector<uint8_t>>(std::move(exif));
    return withPhotoMetadata(std::move(*encoded), block, keepsLocation());
}

} // namespace duet::cli
