#include "platform/pdf/PdfDocument.h"

#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ParallelDeflate.h"
#include "platform/pdf/PdfLibrary.h"
#include "platform/pdf/TextWrapper.h"

#include <algorithm>
#include <cstdio>
#include <hpdf.h>
#include <optional>

namespace duet {

namespace {

// libharu's own limits for a page side, in points.
constexpr double minPageSide = 3;
constexpr double maxPageSide = 14400;
// zlib's level for picture data. On a 12-MP photograph level 6 took twice as long as 3 for
// files a seventh smaller; 1 saved little more time for files a fifth bigger.
constexpr int imageCompressionLevel = 3;
constexpr bool predictImageRows = true;

Error pdfError(PdfError code, std::string description) {
    return Error{"PDF", int(code), std::move(description)};
}

std::string libraryErrorText(HPDF_STATUS code, HPDF_STATUS detail) {
    const char* what = nullptr;
    switch (code) {
    case HPDF_FAILD_TO_ALLOC_MEM:
        what = "out of memory";
        break;
    case HPDF_PAGE_INVALID_SIZE:
        what = "a page side is outside the supported 3 to 14400 points";
        break;
    case HPDF_TTF_INVALID_CMAP:
    case HPDF_TTF_INVALID_FOMAT:
    case HPDF_TTF_MISSING_TABLE:
    case HPDF_INVALID_TTC_FILE:
        what = "the font file cannot be used";
        break;
    case HPDF_INVALID_IMAGE:
        what = "a picture cannot be embedded";
        break;
    case HPDF_FILE_IO_ERROR:
    case HPDF_FILE_OPEN_ERROR:
        what = "a file cannot be read or written";
        break;
    default:
        break;
    }
    char codeText[64];
    std::snprintf(codeText, sizeof codeText, "PDF library error 0x%04X/%u", unsigned(code),
                  unsigned(detail));
    return what ? std::string(codeText) + ": " + what : std::string(codeText);
}

// Text for the built-in Helvetica, which reads WinAnsi bytes: Latin-1 letters pass (the two
// agree there), anything else becomes a question mark.
std::string toWinAnsi(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char lead = utf8[i];
        // A stray continuation byte counts as one character of its own.
        int length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        unsigned codePoint = length == 2 && i + 1 < utf8.size()
                                 ? ((lead & 0x1Fu) << 6) | (utf8[i + 1] & 0x3Fu)
                                 : lead;
        if (lead < 0x80 || (length == 2 && codePoint >= 0xA0 && codePoint <= 0xFF))
            out += char(codePoint);
        else
            out += '?';
        i += size_t(length);
    }
    return out;
}

int iccComponents(std::span<const uint8_t> icc) {
    auto space = std::string(reinterpret_cast<const char*>(icc.data()) + 16, 4);
    if (space == "CMYK") return 4;
    if (space == "RGB ") return 3;
    if (space == "GRAY") return 1;
    return 0;
}

bool looksLikeIccProfile(std::span<const uint8_t> icc) {
    return icc.size() >= 132 &&
           std::string(reinterpret_cast<const char*>(icc.data()) + 36, 4) == "acsp";
}

uint32_t bigEndian(const std::vector<uint8_t>& bytes, size_t at, int length) {
    uint32_t value = 0;
    for (int i = 0; i < length; ++i)
        value = value << 8 | bytes[at + size_t(i)];
    return value;
}

// libharu reads a font's tables without checking them and crashes on a file that is not a
// TrueType font, so the table directory is checked here first: every table libharu needs
// is present and lies inside the file.
bool looksLikeTrueTypeFont(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false; // readFile throws on a folder
    auto bytes = readFile(path);
    if (!bytes || bytes->size() < 12) return false;
    uint32_t version = bigEndian(*bytes, 0, 4);
    if (version != 0x00010000 && version != 0x74727565) return false; // 1.0 or 'true'
    size_t tables = bigEndian(*bytes, 4, 2);
    if (bytes->size() < 12 + 16 * tables) return false;
    int needed = 0;
    for (size_t i = 0; i < tables; ++i) {
        size_t entry = 12 + 16 * i;
        std::string tag(reinterpret_cast<const char*>(bytes->data()) + entry, 4);
        uint64_t offset = bigEndian(*bytes, entry + 8, 4),
                 length = bigEndian(*bytes, entry + 12, 4);
        if (offset + length > bytes->size()) return false;
        for (const char* required :
             {"cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post", "OS/2"})
            needed += tag == required;
    }
    return needed == 10;
}

HPDF_STATUS writeFlateFilterKey(HPDF_Dict, HPDF_Stream stream) {
    return HPDF_Stream_WriteStr(stream, "/Filter /FlateDecode\012");
}

std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "<%04X>", value);
    return text;
}

// Text drawn through libharu's UTF-8 encoder is stored as two-byte codes equal to the
// characters' UTF-16 values, so the map back to Unicode is the identity. A range may only
// vary in its last byte and a block holds at most 100 ranges; the surrogate codes stand for
// no character and stay unmapped.
std::string identityToUnicodeCMap() {
    std::vector<std::string> ranges;
    for (unsigned high = 0; high <= 0xFF; ++high) {
        if (high >= 0xD8 && high <= 0xDF) continue;
        unsigned first = high << 8;
        ranges.push_back(hex4(first) + " " + hex4(first | 0xFF) + " " + hex4(first) + "\n");
    }
    std::string cmap = "/CIDInit /ProcSet findresource begin\n"
                       "12 dict begin\n"
                       "begincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n"
                       "/CMapType 2 def\n"
                       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    constexpr size_t rangesPerBlock = 100;
    for (size_t start = 0; start < ranges.size(); start += rangesPerBlock) {
        size_t end = std::min(ranges.size(), start + rangesPerBlock);
        cmap += std::to_string(end - start) + " beginbfrange\n";
        for (size_t i = start; i < end; ++i)
            cmap += ranges[i];
        cmap += "endbfrange\n";
    }
    cmap += "endcmap\n"
            "CMapName currentdict /CMap defineresource pop\n"
            "end\n"
            "end\n";
    return cmap;
}

// libharu 2.3.0 gives a UTF-8 font a ToUnicode stream holding its encoding CMap, whose
// cidrange operators readers reject, so the stream's content is replaced in place. The keys
// it copied from the encoding CMap do not describe the new content and go.
HPDF_STATUS replaceToUnicodeMap(HPDF_Font font) {
    auto* map = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(font, "ToUnicode", HPDF_OCLASS_DICT));
    if (!map || !map->stream) return HPDF_OK;
    for (const char* key : {"Type", "CMapName", "CIDSystemInfo", "WMode"})
        HPDF_Dict_RemoveElement(map, key); // quietly does nothing for a key that is absent
    HPDF_MemStream_FreeData(map->stream);
    map->filter = HPDF_STREAM_FILTER_FLATE_DECODE;
    return HPDF_Stream_WriteStr(map->stream, identityToUnicodeCMap().c_str());
}

} // namespace

struct PdfDocument::Impl {
    HPDF_Doc doc = nullptr;
    HPDF_Page page = nullptr;
    double pageHeight = 0;
    std::optional<Error> firstError;
    // Raised while trying something that has a fallback: libharu's complaint is not kept.
    bool expectingFailure = false;

    std::filesystem::path fontPath;
    bool fontLoaded = false;
    HPDF_Font font = nullptr;
    bool fontTakesUtf8 = false;

    Color fill = Color::black();
    Color stroke = Color::black();
    double lineWidth = 1;

    static void onLibraryError(HPDF_STATUS code, HPDF_STATUS detail, void* self) {
        auto* impl = static_cast<Impl*>(self);
        if (impl->expectingFailure) return;
        impl->fail(pdfError(PdfError::Library, libraryErrorText(code, detail)));
    }

    void fail(Error error) {
        if (!firstError) firstError = std::move(error);
    }

    // Page coordinates: libharu's origin is the bottom left.
    double pdfY(double y) const { return pageHeight - y; }
    void addRectPath(const Rect& r) {
        HPDF_Page_Rectangle(page, HPDF_REAL(r.x()), HPDF_REAL(pdfY(r.maxY())), HPDF_REAL(r.width()),
                            HPDF_REAL(r.height()));
    }

    void applyGraphicsState() {
        HPDF_Page_SetRGBFill(page, HPDF_REAL(fill.red), HPDF_REAL(fill.green),
                             HPDF_REAL(fill.blue));
        HPDF_Page_SetRGBStroke(page, HPDF_REAL(stroke.red), HPDF_REAL(stroke.green),
                               HPDF_REAL(stroke.blue));
        HPDF_Page_SetLineWidth(page, HPDF_REAL(lineWidth));
    }

    // Image data is compressed here (ParallelDeflate) and stored by libharu as it comes, so
    // only the dictionary has to say how to read it.
    HPDF_Dict newImageObject(int width, int height, const char* colorSpace, int components,
                             const ParallelDeflate::RowSource& row) {
        HPDF_Dict image = HPDF_DictStream_New(doc->mmgr, doc->xref);
        if (!image) return nullptr;
        image->header.obj_class |= HPDF_OSUBCLASS_XOBJECT;
        HPDF_STATUS status = HPDF_Dict_AddName(image, "Type", "XObject");
        status |= HPDF_Dict_AddName(image, "Subtype", "Image");
        status |= HPDF_Dict_AddName(image, "ColorSpace", colorSpace);
        status |= HPDF_Dict_AddNumber(image, "Width", HPDF_INT32(width));
        status |= HPDF_Dict_AddNumber(image, "Height", HPDF_INT32(height));
        status |= HPDF_Dict_AddNumber(image, "BitsPerComponent", 8);
        // libharu drops a /Filter key from a stream it does not filter itself, so the key
        // is written as the dictionary goes out.
        image->write_fn = &writeFlateFilterKey;
        status |= addPredictor(image, width, components);
        ParallelDeflate::compress(
            height, size_t(width) * size_t(components), row,
            {imageCompressionLevel, predictImageRows ? RowFilter::Up : RowFilter::None, components},
            [&](std::span<const uint8_t> piece) {
                status |= HPDF_Stream_Write(image->stream, piece.data(), HPDF_UINT(piece.size()));
            });
        return status == HPDF_OK ? image : nullptr;
    }

    HPDF_STATUS addPredictor(HPDF_Dict image, int width, int components) {
        if (!predictImageRows) return HPDF_OK;
        HPDF_Dict parameters = HPDF_Dict_New(doc->mmgr);
        if (!parameters) return HPDF_FAILD_TO_ALLOC_MEM;
        HPDF_STATUS status = HPDF_Dict_Add(image, "DecodeParms", parameters);
        status |= HPDF_Dict_AddNumber(parameters, "Predictor", 12); // PNG "Up" on every row
        status |= HPDF_Dict_AddNumber(parameters, "Colors", components);
        status |= HPDF_Dict_AddNumber(parameters, "BitsPerComponent", 8);
        status |= HPDF_Dict_AddNumber(parameters, "Columns", width);
        return status;
    }

    // Rows go from the bitmap straight into the compressor: CMYK and RGB as they are,
    // premultiplied RGBA as plain colour plus its alpha for the soft mask.
    HPDF_Dict embed(const Bitmap& bitmap) {
        int width = bitmap.width(), height = bitmap.height();
        auto copyRows = [&bitmap](size_t rowBytes) {
            return [&bitmap, rowBytes](int y, uint8_t* out) {
                std::copy_n(bitmap.row(y), rowBytes, out);
            };
        };
        switch (bitmap.format()) {
        case PixelFormat::CMYK8:
            return newImageObject(width, height, "DeviceCMYK", 4, copyRows(size_t(width) * 4));
        case PixelFormat::RGB8:
            return newImageObject(width, height, "DeviceRGB", 3, copyRows(size_t(width) * 3));
        case PixelFormat::RGBA8Premultiplied:
            break;
        }
        HPDF_Dict image = newImageObject(width, height, "DeviceRGB", 3, [&](int y, uint8_t* out) {
            unpremultipliedRow(bitmap.row(y), out, width);
        });
        if (!image || bitmap.isOpaque()) return image;
        HPDF_Dict mask = newImageObject(width, height, "DeviceGray", 1, [&](int y, uint8_t* out) {
            const uint8_t* in = bitmap.row(y);
            for (int x = 0; x < width; ++x)
                out[x] = in[4 * x + 3];
        });
        if (!mask || HPDF_Dict_Add(image, "SMask", mask) != HPDF_OK) return nullptr;
        return image;
    }

    static void unpremultipliedRow(const uint8_t* in, uint8_t* out, int width) {
        for (int x = 0; x < width; ++x) {
            uint8_t a = in[4 * x + 3];
            for (int c = 0; c < 3; ++c)
                out[3 * x + c] = a == 255 ? in[4 * x + c] : unpremultiply(in[4 * x + c], a);
        }
    }

    void loadFont() {
        fontLoaded = true;
        if (looksLikeTrueTypeFont(fontPath)) {
            expectingFailure = true;
            HPDF_UseUTFEncodings(doc);
            const char* name = HPDF_LoadTTFontFromFile(doc, fontPath.c_str(), HPDF_TRUE);
            font = name ? HPDF_GetFont(doc, name, "UTF-8") : nullptr;
            expectingFailure = false;
            if (font) {
                fontTakesUtf8 = true;
                if (replaceToUnicodeMap(font) != HPDF_OK)
                    fail(pdfError(PdfError::Library, "The font's text map could not be written"));
                return;
            }
            HPDF_ResetError(doc);
        }
        console().line("Font " + fontPath.string() + " not usable, using Helvetica-Bold");
        font = HPDF_GetFont(doc, "Helvetica-Bold", "WinAnsiEncoding");
    }

    double textWidth(std::string_view text, double fontSize) const {
        HPDF_TextWidth width = HPDF_Font_TextWidth(
            font, reinterpret_cast<const HPDF_BYTE*>(text.data()), HPDF_UINT(text.size()));
        return double(width.width) * fontSize / 1000.0;
    }
};

std::filesystem::path PdfDocument::defaultFontPath() {
    // The condensed cut, so that a 25-point caption fits the 150-point boxes the writers
    // give it, as the phone's narrower system font does.
    return "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf";
}

PdfDocument::PdfDocument(std::filesystem::path fontPath) : impl_(std::make_unique<Impl>()) {
    impl_->fontPath = std::move(fontPath);
    if (Status library = openPdfLibrary(); !library) {
        impl_->fail(pdfError(PdfError::Library, library.error().description));
        return;
    }
    impl_->doc = HPDF_New(&Impl::onLibraryError, impl_.get());
    if (!impl_->doc) {
        impl_->fail(pdfError(PdfError::Library, "The PDF library could not start a document"));
        return;
    }
    HPDF_SetCompressionMode(impl_->doc, HPDF_COMP_ALL);
    // Soft masks and output intents arrived with PDF 1.4.
    impl_->doc->pdf_version = HPDF_VER_14;
}

PdfDocument::~PdfDocument() {
    if (impl_->doc) HPDF_Free(impl_->doc);
}

void PdfDocument::beginPage(Size pageSize) {
    Impl& d = *impl_;
    d.page = nullptr;
    ++pageCount_;
    if (!d.doc) return;
    if (pageSize.isEmpty()) {
        d.fail(pdfError(PdfError::EmptyPage, "A page of " + std::to_string(pageSize.width) + " x " +
                                                 std::to_string(pageSize.height) +
                                                 " points has nothing to show"));
        return;
    }
    if (pageSize.width < minPageSide || pageSize.height < minPageSide ||
        pageSize.width > maxPageSide || pageSize.height > maxPageSide) {
        d.fail(pdfError(PdfError::UnsupportedPageSize,
                        "A page of " + std::to_string(pageSize.width) + " x " +
                            std::to_string(pageSize.height) +
                            " points is outside the 3 to 14400 points a page side may measure"));
        return;
    }
    HPDF_Page page = HPDF_AddPage(d.doc);
    if (!page) return;
    HPDF_Page_SetWidth(page, HPDF_REAL(pageSize.width));
    HPDF_Page_SetHeight(page, HPDF_REAL(pageSize.height));
    d.page = page;
    d.pageHeight = pageSize.height;
    // Each page starts from the default state, as a new page of a drawing context does.
    d.fill = d.stroke = Color::black();
    d.lineWidth = 1;
}

bool PdfDocument::drawImage(const Image& image, const Rect& rect) {
    auto bitmap = image.uprightBitmap();
    return bitmap && drawBitmap(*bitmap, rect);
}

bool PdfDocument::drawBitmap(const Bitmap& bitmap, const Rect& rect) {
    if (bitmap.isEmpty()) return false;
    Impl& d = *impl_;
    if (!d.page) return false;
    HPDF_Dict xobject = d.embed(bitmap);
    if (!xobject) {
        d.fail(pdfError(PdfError::Library, "A picture could not be embedded"));
        return false;
    }
    HPDF_Page_DrawImage(d.page, xobject, HPDF_REAL(rect.x()), HPDF_REAL(d.pdfY(rect.maxY())),
                        HPDF_REAL(rect.width()), HPDF_REAL(rect.height()));
    return true;
}

void PdfDocument::setFillColor(Color color) {
    impl_->fill = color;
    if (impl_->page) impl_->applyGraphicsState();
}

void PdfDocument::setStrokeColor(Color color) {
    impl_->stroke = color;
    if (impl_->page) impl_->applyGraphicsState();
}

void PdfDocument::setLineWidth(double width) {
    impl_->lineWidth = width;
    if (impl_->page) impl_->applyGraphicsState();
}

void PdfDocument::fillRect(const Rect& rect) {
    if (!impl_->page) return;
    impl_->addRectPath(rect);
    HPDF_Page_Fill(impl_->page);
}

void PdfDocument::strokeRect(const Rect& rect) {
    if (!impl_->page) return;
    impl_->addRectPath(rect);
    HPDF_Page_Stroke(impl_->page);
}

void PdfDocument::strokePolyline(const std::vector<Point>& points, bool closed) {
    Impl& d = *impl_;
    if (!d.page || points.size() < 2) return;
    HPDF_Page_MoveTo(d.page, HPDF_REAL(points[0].x), HPDF_REAL(d.pdfY(points[0].y)));
    for (size_t i = 1; i < points.size(); ++i)
        HPDF_Page_LineTo(d.page, HPDF_REAL(points[i].x), HPDF_REAL(d.pdfY(points[i].y)));
    if (closed)
        HPDF_Page_ClosePathStroke(d.page);
    else
        HPDF_Page_Stroke(d.page);
}

void PdfDocument::drawText(const std::string& utf8, const Rect& rect, double fontSize,
                           Color color) {
    Impl& d = *impl_;
    if (!d.page || utf8.empty() || rect.isEmpty() || !(fontSize > 0)) return;
    if (!d.fontLoaded) d.loadFont();
    if (!d.font) return;
    std::string text = d.fontTakesUtf8 ? utf8 : toWinAnsi(utf8);
    auto lines = TextWrapper::wrap(
        text, rect.width(), [&](std::string_view run) { return d.textWidth(run, fontSize); });
    double ascent = HPDF_Font_GetAscent(d.font) * fontSize / 1000.0;
    double descent = HPDF_Font_GetDescent(d.font) * fontSize / 1000.0;
    double lineHeight = ascent - descent;

    HPDF_Page_GSave(d.page);
    d.addRectPath(rect);
    HPDF_Page_Clip(d.page);
    HPDF_Page_EndPath(d.page);
    HPDF_Page_SetRGBFill(d.page, HPDF_REAL(color.red), HPDF_REAL(color.green),
                         HPDF_REAL(color.blue));
    HPDF_Page_BeginText(d.page);
    HPDF_Page_SetFontAndSize(d.page, d.font, HPDF_REAL(fontSize));
    for (size_t i = 0; i < lines.size(); ++i) {
        double top = rect.y() + double(i) * lineHeight;
        if (top >= rect.maxY()) break;
        if (lines[i].empty()) continue;
        HPDF_Page_TextOut(d.page, HPDF_REAL(rect.x()), HPDF_REAL(d.pdfY(top + ascent)),
                          lines[i].c_str());
    }
    HPDF_Page_EndText(d.page);
    HPDF_Page_GRestore(d.page);
}

void PdfDocument::setTrimBox(const Rect& rect) {
    Impl& d = *impl_;
    if (!d.page) return;
    HPDF_Box box{HPDF_REAL(rect.minX()), HPDF_REAL(d.pdfY(rect.maxY())), HPDF_REAL(rect.maxX()),
                 HPDF_REAL(d.pdfY(rect.minY()))};
    HPDF_Array array = HPDF_Box_Array_New(d.doc->mmgr, box);
    if (array) HPDF_Dict_Add(d.page, "TrimBox", array);
}

Status PdfDocument::setOutputIntent(std::span<const uint8_t> iccProfile,
                                    const std::string& identifier) {
    Impl& d = *impl_;
    if (!looksLikeIccProfile(iccProfile) || iccComponents(iccProfile) == 0)
        return pdfError(PdfError::BadProfile, "The colour profile for the output intent is not "
                                              "a usable ICC profile");
    if (!d.doc) return *d.firstError;

    HPDF_Dict profile = HPDF_DictStream_New(d.doc->mmgr, d.doc->xref);
    HPDF_Dict intent = HPDF_Dict_New(d.doc->mmgr);
    if (!profile || !intent || HPDF_Xref_Add(d.doc->xref, intent) != HPDF_OK)
        return pdfError(PdfError::Library, "The output intent could not be made");
    profile->filter = HPDF_STREAM_FILTER_FLATE_DECODE;
    HPDF_STATUS status = HPDF_Dict_AddNumber(profile, "N", iccComponents(iccProfile));
    status |= HPDF_Stream_Write(profile->stream, iccProfile.data(), HPDF_UINT(iccProfile.size()));
    status |= HPDF_Dict_AddName(intent, "Type", "OutputIntent");
    status |= HPDF_Dict_AddName(intent, "S", "GTS_PDFX");
    status |= HPDF_Dict_Add(intent, "OutputConditionIdentifier",
                            HPDF_String_New(d.doc->mmgr, identifier.c_str(), nullptr));
    status |=
        HPDF_Dict_Add(intent, "Info", HPDF_String_New(d.doc->mmgr, identifier.c_str(), nullptr));
    status |= HPDF_Dict_Add(intent, "DestOutputProfile", profile);

    HPDF_Array intents = HPDF_Array_New(d.doc->mmgr);
    status |= HPDF_Array_Add(intents, intent);
    // A second call replaces the first: a document is printed under one condition.
    status |= HPDF_Dict_Add(d.doc->catalog, "OutputIntents", intents);
    if (status != HPDF_OK)
        return pdfError(PdfError::Library, "The output intent could not be made");
    return success();
}

Status PdfDocument::save(const std::filesystem::path& path) {
    Impl& d = *impl_;
    if (d.firstError) return *d.firstError;
    if (pageCount_ == 0) return pdfError(PdfError::NoPages, "The document has no pages");
    if (HPDF_SaveToStream(d.doc) != HPDF_OK || d.firstError)
        return d.firstError ? *d.firstError
                            : pdfError(PdfError::Library, "The document could not be put together");
    std::vector<uint8_t> bytes(HPDF_GetStreamSize(d.doc));
    HPDF_UINT32 length = HPDF_UINT32(bytes.size());
    d.expectingFailure = true; // the end of the stream is reported as an error
    // Saving again frees the stream's buffers but leaves its read pointer where the last
    // read ended, in memory that is gone; rewinding first points it at the new data.
    HPDF_ResetStream(d.doc);
    HPDF_ReadFromStream(d.doc, bytes.data(), &length);
    HPDF_ResetStream(d.doc);
    d.expectingFailure = false;
    HPDF_ResetError(d.doc);
    if (length != bytes.size())
        return pdfError(PdfError::Library, "The document could not be put together");
    Status written = writeFileAtomically(path, bytes);
    // The file error names the path and the cause already.
    if (!written) return pdfError(PdfError::WriteFailed, written.error().description);
    return success();
}

} // namespace duet
