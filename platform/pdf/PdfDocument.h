#pragma once

#include "platform/base/Error.h"
#include "platform/base/Geometry.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace duet {

class Bitmap;

// Codes of the errors in the domain "PDF".
enum class PdfError {
    NoPages = 1,             // nothing was drawn: a document needs at least one page
    EmptyPage = 2,           // a page of zero or negative size was begun
    Library = 3,             // the PDF library refused an operation
    WriteFailed = 4,         // the finished document could not be stored
    BadProfile = 5,          // an output intent without profile data
    UnsupportedPageSize = 6, // a page side under 3 or over 14400 points
};

// A PDF being drawn page by page, in the app's coordinates: points, origin at the top left
// of the page, y growing downwards. Drawing calls go to the page begun last and do nothing
// before the first page. Errors met while drawing are kept and reported by save(), so a
// broken document is never written. Not thread-safe; one thread draws one document.
class PdfDocument {
public:
    // The bold face text is drawn in, embedded into the document.
    static std::filesystem::path defaultFontPath();

    // fontPath: the TrueType file for drawText; when it cannot be used, text falls back to
    // the built-in Helvetica-Bold (not embedded) with one console line per document.
    explicit PdfDocument(std::filesystem::path fontPath = defaultFontPath());
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    void beginPage(Size pageSize);
    int pageCount() const { return pageCount_; }

    // The upright picture stretched over rect. Premultiplied RGBA goes in as DeviceRGB
    // with a soft mask when it is not opaque; RGB as DeviceRGB; CMYK as DeviceCMYK.
    // Image data is Flate-compressed. False when the picture has no pixels.
    bool drawImage(const Image& image, const Rect& rect);
    bool drawBitmap(const Bitmap& bitmap, const Rect& rect);

    // Colours are RGB; their alpha is not used.
    void setFillColor(Color color);
    void setStrokeColor(Color color);
    void setLineWidth(double width);
    void fillRect(const Rect& rect);
    // The outline is centred on the rectangle's edges.
    void strokeRect(const Rect& rect);
    void strokePolyline(const std::vector<Point>& points, bool closed);

    // Text in the bold face at fontSize, laid out as a label draws it: the first line's top
    // at rect's top, left aligned, wrapped on spaces at rect's width (and at line breaks),
    // clipped to rect.
    void drawText(const std::string& utf8, const Rect& rect, double fontSize, Color color);

    // The current page's TrimBox, where print shops cut.
    void setTrimBox(const Rect& rect);
    // A print output intent (subtype GTS_PDFX) with the ICC profile as DestOutputProfile.
    Status setOutputIntent(std::span<const uint8_t> iccProfile, const std::string& identifier);

    // Writes the document through a temporary file renamed over path, so a failed save
    // leaves an existing file intact.
    Status save(const std::filesystem::path& path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int pageCount_ = 0;
};

} // namespace duet
