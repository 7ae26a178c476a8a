/*
 * Converts between Image and QImage, outward by wrapping the bitmap's memory and inward by copying
 * it.
 */
#include "platform/ui/ImageConversion.h"

#include <cstring>

namespace duet {

namespace {
void releaseBitmap(void* info) {
    delete static_cast<std::shared_ptr<const Bitmap>*>(info);
}
} // namespace

QImage toQImage(const ImagePtr& image) {
    if (!image) return {};
    auto pixels = image->uprightBitmap();
    if (!pixels || pixels->isEmpty()) return {};
    if (pixels->format() != PixelFormat::RGBA8Premultiplied) {
        pixels = std::make_shared<const Bitmap>(pixels->toRGBA());
    }
    // Qt's cleanup hook takes one raw pointer, so the shared_ptr itself sits on the heap until
    // releaseBitmap deletes it with the last QImage using the buffer.
    auto* keep = new std::shared_ptr<const Bitmap>(pixels);
    QImage wrapped(pixels->data(), pixels->width(), pixels->height(), qsizetype(pixels->stride()),
                   QImage::Format_RGBA8888_Premultiplied, releaseBitmap, keep);
    wrapped.setDevicePixelRatio(image->scale());
    return wrapped;
}

ImagePtr fromQImage(const QImage& picture, double scale) {
    if (picture.isNull()) return nullptr;
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    Bitmap bitmap(rgba.width(), rgba.height());
    // Copied row by row, as the two strides may differ.
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(bitmap.row(y), rgba.constScanLine(y), size_t(rgba.width()) * 4);
    return Image::make(std::move(bitmap), scale);
}

} // namespace duet
