#include "tools/screens/MaskedImageView.h"

#include "platform/base/ParallelFor.h"
#include "platform/graphics/BilinearTap.h"
#include "platform/ui/ImageConversion.h"
#include "platform/ui/PixelForPixel.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace duet {

namespace {
// The raster painter's fastest format.
constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;

// c · a / 255, rounded exactly, for a premultiplied component and an 8-bit coverage.
inline uint8_t scaled(uint8_t c, int a) {
    const int v = c * a + 128;
    return uint8_t((v + (v >> 8)) >> 8);
}

// One device row of the masked area: the mask's two rows mixed, then each pixel of the
// picture's row times the mask's alpha there. Pixels off the picture are clear.
struct MaskedRows {
    const QImage& picture;
    const QImage& mask;
    QPoint origin;        // the area's top left, in device pixels
    QPoint pictureOrigin; // the picture's
    QRectF maskFrame;     // the mask stretched over it
    std::vector<BilinearTap> columns;
    int begin, end; // the area's columns that fall on the picture

    void compose(int y, QRgb* out, std::vector<int>& rowMix) const {
        const int width = int(columns.size());
        const int py = origin.y() + y - pictureOrigin.y();
        if (py < 0 || py >= picture.height() || begin >= end) {
            std::fill(out, out + width, QRgb(0));
            return;
        }
        std::fill(out, out + begin, QRgb(0));
        std::fill(out + end, out + width, QRgb(0));
        const BilinearTap ty =
            bilinearTapOfPixel(origin.y() + y, maskFrame.y(), maskFrame.height(), mask.height());
        const auto* m0 = reinterpret_cast<const QRgb*>(mask.constScanLine(ty.first));
        const auto* m1 = reinterpret_cast<const QRgb*>(mask.constScanLine(ty.second));
        for (size_t i = 0; i < rowMix.size(); ++i)
            rowMix[i] = qAlpha(m0[i]) * (256 - ty.weight) + qAlpha(m1[i]) * ty.weight;
        const QRgb* in = reinterpret_cast<const QRgb*>(picture.constScanLine(py)) +
                         (origin.x() - pictureOrigin.x());
        for (int x = begin; x < end; ++x) {
            const BilinearTap& tx = columns[size_t(x)];
            const int a = (rowMix[size_t(tx.first)] * (256 - tx.weight) +
                           rowMix[size_t(tx.second)] * tx.weight + 32768) >>
                          16;
            const QRgb c = in[x];
            out[x] = a == 255 ? c
                     : a == 0 ? 0
                              : qRgba(scaled(uint8_t(qRed(c)), a), scaled(uint8_t(qGreen(c)), a),
                                      scaled(uint8_t(qBlue(c)), a), scaled(uint8_t(qAlpha(c)), a));
        }
    }
};

// The picture times the mask's alpha, in one pass over the area, all in device pixels, the
// rows split over the pool: a pinch recomposes the whole area every frame.
void composeMasked(QImage& area, QPoint origin, const QImage& picture, QPoint pictureOrigin,
                   const QImage& mask, const QRectF& maskFrame) {
    const int width = area.width();
    const int dx = origin.x() - pictureOrigin.x();
    MaskedRows rows{picture,
                    mask,
                    origin,
                    pictureOrigin,
                    maskFrame,
                    {},
                    std::clamp(-dx, 0, width),
                    std::clamp(picture.width() - dx, 0, width)};
    rows.columns.resize(size_t(width));
    for (int x = 0; x < width; ++x)
        rows.columns[size_t(x)] =
            bilinearTapOfPixel(origin.x() + x, maskFrame.x(), maskFrame.width(), mask.width());
    uchar* bits = area.bits();
    const qsizetype stride = area.bytesPerLine();
    constexpr int rowsPerTask = 32;
    parallelFor(0, area.height(), rowsPerTask, [&](int first, int last) {
        std::vector<int> rowMix(size_t(mask.width()));
        for (int y = first; y < last; ++y)
            rows.compose(y, reinterpret_cast<QRgb*>(bits + stride * y), rowMix);
    });
}

} // namespace

MaskedImageView::MaskedImageView(QWidget* parent) : ImageView(parent) {}

void MaskedImageView::setMaskImage(ImagePtr mask, const QRectF& frame) {
    // Only what the mask uncovers or covers changes, so only that area repaints: a drag
    // costs the shape's area, not the photo's. A new mask or none changes the whole view.
    const bool sameMask = mask == mask_ && mask_;
    const QRectF before = maskFrame_;
    if (mask != mask_) {
        mask_ = std::move(mask);
        // In the painter's own format, so no paint converts it again.
        maskSource_ = mask_ ? toQImage(mask_).convertToFormat(kFormat) : QImage();
    }
    maskFrame_ = mask_ ? frame : QRectF();
    if (sameMask)
        update(before.united(maskFrame_).toAlignedRect().adjusted(-1, -1, 1, 1));
    else
        update();
}

double MaskedImageView::visibility(QPointF at) const {
    if (!mask_) return rect().contains(at.toPoint()) ? 1 : 0;
    if (maskSource_.isNull() || !maskFrame_.contains(at)) return 0;
    const QPointF unit((at.x() - maskFrame_.x()) / maskFrame_.width(),
                       (at.y() - maskFrame_.y()) / maskFrame_.height());
    const QPoint pixel(std::min(int(unit.x() * maskSource_.width()), maskSource_.width() - 1),
                       std::min(int(unit.y() * maskSource_.height()), maskSource_.height() - 1));
    return qAlpha(maskSource_.pixel(pixel)) / 255.0;
}

const QImage& MaskedImageView::scaledPicture(QSize pixels, double dpr) {
    if (pictureCache_.size() != pixels || cachedPictureOf_ != image()) {
        cachedPictureOf_ = image();
        pictureCache_ = toQImage(image())
                            .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(kFormat);
    }
    pictureCache_.setDevicePixelRatio(dpr);
    return pictureCache_;
}

QImage MaskedImageView::areaBuffer(QSize size) {
    // A pinch changes the area's size every frame; the memory grows to the largest size
    // seen and is reused, so no frame waits for fresh pages.
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
    if (areaBytes_.size() < bytes) areaBytes_.resize(bytes);
    return QImage(areaBytes_.data(), size.width(), size.height(), bytesPerLine, kFormat);
}

void MaskedImageView::paintEvent(QPaintEvent* event) {
    if (!mask_) {
        ImageView::paintEvent(event);
        return;
    }
    if (!image() || maskSource_.isNull()) return;
    const QRectF visible = maskFrame_.intersected(QRectF(event->rect()));
    if (visible.isEmpty()) return;
    const double dpr = devicePixelRatioF();
    const QRectF target = placement(QSizeF(image()->size().width, image()->size().height),
                                    QRectF(rect()), contentMode());
    const QSize pictureSize((target.size() * dpr).toSize());
    if (pictureSize.isEmpty() || maskFrame_.isEmpty()) return;

    // Compose the frame's area alone, in device pixels: the picture under it, kept where the
    // mask is, in one pass of our own. A pinch changes the mask's size every frame; sampling
    // it in that pass costs less than the painter's filtered draw of it would.
    const QRect area = QRectF(visible.topLeft() * dpr, visible.size() * dpr).toAlignedRect();
    if (area.isEmpty()) return;
    if (area_.size() != area.size()) area_ = areaBuffer(area.size());
    const QImage& picture = scaledPicture(pictureSize, dpr);
    const QPoint pictureOrigin((target.topLeft() * dpr).toPoint());
    const QRectF maskInPixels(maskFrame_.topLeft() * dpr, maskFrame_.size() * dpr);
    composeMasked(area_, area.topLeft(), picture, pictureOrigin, maskSource_, maskInPixels);
    QPainter painter(this);
    painter.setClipRegion(event->region());
    area_.setDevicePixelRatio(dpr);
    drawPixelForPixel(painter, QRectF(QPointF(area.topLeft()) / dpr, QSizeF(area.size()) / dpr),
                      area_);
}

} // namespace duet
