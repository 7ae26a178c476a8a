#include "platform/graphics/GifCodec.h"

#include "platform/graphics/CodecSupport.h"
#include "platform/graphics/OptionalCodecLibrary.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <memory>
#include <vector>

namespace duet {

namespace {

DUET_OPTIONAL_CODEC_LIBRARY(giflib, "GIF", "libgif.so.7")

#define DUET_GIF_FUNCTION(name) decltype(::name)* name = giflib().function<decltype(::name)>(#name)

struct GifFunctions {
    DUET_GIF_FUNCTION(DGifOpen);
    DUET_GIF_FUNCTION(DGifCloseFile);
    DUET_GIF_FUNCTION(DGifGetRecordType);
    DUET_GIF_FUNCTION(DGifGetImageDesc);
    DUET_GIF_FUNCTION(DGifGetLine);
    DUET_GIF_FUNCTION(DGifGetExtension);
    DUET_GIF_FUNCTION(DGifGetExtensionNext);
    DUET_GIF_FUNCTION(DGifExtensionToGCB);

    bool ok() const {
        return DGifOpen && DGifCloseFile && DGifGetRecordType && DGifGetImageDesc && DGifGetLine &&
               DGifGetExtension && DGifGetExtensionNext && DGifExtensionToGCB;
    }
};

#undef DUET_GIF_FUNCTION

const GifFunctions& gifFunctions() {
    static const GifFunctions found;
    return found;
}

struct Reader {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

int readBytes(GifFileType* file, GifByteType* out, int wanted) {
    auto* reader = static_cast<Reader*>(file->UserData);
    const size_t n = std::min(size_t(std::max(wanted, 0)), reader->bytes.size() - reader->at);
    std::memcpy(out, reader->bytes.data() + reader->at, n);
    reader->at += n;
    return int(n);
}

Error corrupt(const char* what) {
    return codecError(kImageCodecCorrupt, std::string("the GIF data is damaged: ") + what);
}

// The rows of the first frame in the order the file stores them: interlaced frames come in
// four passes.
std::vector<int> rowOrder(int height, bool interlaced) {
    std::vector<int> rows;
    rows.reserve(size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int y = start; y < height; y += step)
            rows.push_back(y);
    return rows;
}

class GifDecoder {
public:
    GifDecoder(const GifFunctions& f, GifFileType* file) : f_(f), file_(file) {}

    Result<DecodedImage> firstFrame(const DecodeOptions& options) {
        if (Status s = checkPictureSize("GIF", file_->SWidth, file_->SHeight, options); !s)
            return s.error();
        for (;;) {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            if (f_.DGifGetRecordType(file_, &type) != GIF_OK) return corrupt("a record is cut");
            if (type == TERMINATE_RECORD_TYPE) return corrupt("it holds no picture");
            if (type == EXTENSION_RECORD_TYPE) {
                if (!readExtension()) return corrupt("an extension is cut");
            } else if (type == IMAGE_DESC_RECORD_TYPE) {
                return readFrame();
            }
        }
    }

private:
    bool readExtension() {
        int code = 0;
        GifByteType* block = nullptr;
        if (f_.DGifGetExtension(file_, &code, &block) != GIF_OK) return false;
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
            f_.DGifExtensionToGCB(block[0], block + 1, &control_);
        while (block)
            if (f_.DGifGetExtensionNext(file_, &block) != GIF_OK) return false;
        return true;
    }

    Result<DecodedImage> readFrame() {
        if (f_.DGifGetImageDesc(file_) != GIF_OK) return corrupt("the frame header is cut");
        const GifImageDesc& frame = file_->Image;
        const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : file_->SColorMap;
        if (!colours || !colours->Colors) return corrupt("it has no colour table");
        if (frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 || frame.Top < 0 ||
            frame.Left + frame.Width > file_->SWidth || frame.Top + frame.Height > file_->SHeight)
            return corrupt("the frame lies outside the picture");
        auto bitmap = allocateBitmap("GIF", file_->SWidth, file_->SHeight);
        if (!bitmap) return bitmap.error();
        std::vector<GifPixelType> line(size_t(frame.Width));
        for (int y : rowOrder(frame.Height, frame.Interlace)) {
            if (f_.DGifGetLine(file_, line.data(), frame.Width) != GIF_OK)
                return corrupt("the frame is cut");
            uint8_t* out = bitmap->row(frame.Top + y) + 4 * frame.Left;
            for (int x = 0; x < frame.Width; ++x, out += 4) {
                const int index = line[size_t(x)];
                // Transparent and out-of-table indices stay transparent black.
                if (index == control_.TransparentColor || index >= colours->ColorCount) continue;
                const GifColorType& c = colours->Colors[index];
                out[0] = c.Red, out[1] = c.Green, out[2] = c.Blue, out[3] = 255;
            }
        }
        return DecodedImage{std::move(*bitmap), ImageOrientation::Up, {}, {}};
    }

    const GifFunctions& f_;
    GifFileType* file_;
    GraphicsControlBlock control_{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
};

} // namespace

bool isGif(std::span<const uint8_t> bytes) {
    return bytes.size() >= 6 && (std::memcmp(bytes.data(), "GIF87a", 6) == 0 ||
                                 std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

Result<DecodedImage> decodeGIF(std::span<const uint8_t> bytes, const DecodeOptions& options) {
    const GifFunctions& f = gifFunctions();
    if (!f.ok()) return giflib().missing();
    Reader reader{bytes};
    int error = 0;
    GifFileType* file = f.DGifOpen(&reader, readBytes, &error);
    if (!file) return corrupt("the header cannot be read");
    auto close = [&f](GifFileType* g) { f.DGifCloseFile(g, nullptr); };
    std::unique_ptr<GifFileType, decltype(close)> owned(file, close);
    return GifDecoder(f, file).firstFrame(options);
}

} // namespace duet
