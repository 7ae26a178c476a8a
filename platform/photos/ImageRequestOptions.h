#pragma once

namespace duet {

// How a picture meets a target size: fill covers it (one side may be longer than asked),
// fit stays inside it. Either way the picture keeps its shape.
enum class ImageContentMode { AspectFill, AspectFit };

struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
    bool isEmpty() const { return width <= 0 || height <= 0; }
};

// The options a picture request carries, shaped like the phone's image manager options.
// The local library always hands over one final picture of the size deliveredPixelSize
// gives, so the delivery and resize modes are accepted for the callers' sake and change
// nothing; there is nothing remote to reach either.
struct ImageRequestOptions {
    enum class DeliveryMode { Opportunistic, HighQualityFormat, FastFormat };
    enum class ResizeMode { None, Fast, Exact };

    // True: the result handler runs before the request returns, on the caller's thread.
    // False: it runs later on the library's queue.
    bool synchronous = false;
    DeliveryMode deliveryMode = DeliveryMode::Opportunistic;
    ResizeMode resizeMode = ResizeMode::Fast;
    bool networkAccessAllowed = false;
};

// The size a picture of `source` pixels is delivered at for a target size and mode: the
// smallest covering size (fill) or the largest size inside (fit), keeping the shape, at
// least one pixel each way. Empty when either size is empty.
PixelSize deliveredPixelSize(PixelSize source, PixelSize target, ImageContentMode mode);

} // namespace duet
