#include "cli/ExportJob.h"

#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/VideoJob.h"
#include "export/JPGDownload.h"
#include "export/PDFPrintDownload.h"
#include "export/PDFStandardDownload.h"
#include "export/PNGDownload.h"
#include "export/SVGDownload.h"
#include "export/TIFFDownload.h"
#include "platform/base/Console.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/base/Files.h"
#include "platform/base/MainQueue.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/JpegDataSource.h"
#include "platform/graphics/PhotoMetadata.h"
#include "platform/photos/PhotoLibrary.h"

#include <algorithm>
#include <map>

namespace duet::cli {

std::optional<SavingtypeMethod> ExportJob::formatNamed(const std::string& name) {
    static const std::map<std::string, SavingtypeMethod> names = {
        {"jpg", SavingtypeMethod::JPG},
        {"jpeg", SavingtypeMethod::JPG},
        {"png", SavingtypeMethod::PNG},
        {"pdf", SavingtypeMethod::PDFStandard},
        {"pdf-print", SavingtypeMethod::PDFPrint},
        {"svg", SavingtypeMethod::SVG},
        {"mp4", SavingtypeMethod::MP4Video},
        {"tiff", SavingtypeMethod::TIFF},
        {"tif", SavingtypeMethod::TIFF},
    };
    // The table's names are lower case, so the lookup ignores case: "JPG" finds "jpg". An empty
    // name matches nothing.
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    auto it = names.find(lower);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

SavingtypeMethod ExportJob::formatFor(const Arguments& args, const std::filesystem::path& output) {
    // An explicit --format wins over the extension: "--format png -o a.jpg" selects the PNG
    // writer.
    if (auto name = args.value("format")) {
        auto format = formatNamed(*name);
        if (!format) throw UsageError("unknown format " + *name);
        return *format;
    }
    std::string extension = output.extension().string();
    // extension() keeps its dot, as in ".png", while the table's names have none.
    if (!extension.empty()) extension.erase(0, 1);
    auto format = formatNamed(extension);
    if (!format || extension == "pdf-print")
        throw UsageError("say the format with --format, or use an output ending in .jpg, .png, "
                         ".pdf, .svg, .tiff or .mp4");
    return *format;
}

const std::set<std::string>& ExportJob::valueOptions() {
    // The set is shared by all callers, so a command with further options copies it and adds to
    // the copy, as runExport does with "device".
    static const std::set<std::string> options = {"format", "size", "quality", "output"};
    return options;
}

const std::set<std::string>& ExportJob::flags() {
    static const std::set<std::string> all = {"transparent", "notes", "crop-marks", "cmyk",
                                              "flatten"};
    return all;
}

ExportJob ExportJob::fromArguments(const Arguments& args, const std::filesystem::path& output,
                                   double defaultQuality) {
    ExportJob job;
    job.format = formatFor(args, output);
    job.sizeFactor = args.number("size", 1.0, 0.01, 10.0);
    // The format has to be settled by now, because it decides how --quality is read: number()
    // would refuse a preset word such as "high".
    if (job.format == SavingtypeMethod::MP4Video)
        job.movieQuality = qualityPreset(args);
    else
        job.quality = args.number("quality", defaultQuality, 0.0, 1.0);
    // The flags are read whatever the format is. writeFile hands each writer only what it takes,
    // so --notes changes nothing for a PNG.
    job.transparent = args.has("transparent");
    job.notes = args.has("notes");
    job.cropMarks = args.has("crop-marks");
    job.cmyk = args.has("cmyk");
    job.flatten = args.has("flatten");
    return job;
}

namespace {

// Lines a capture took, printed as they would have been, except that a line naming the
// writer's own file (in this run's scratch folder, gone when the run ends) names the copy
// the person asked for instead.
void replay(std::vector<std::string> lines, const std::filesystem::path& written,
            const std::filesystem::path& delivered) {
    for (auto& text : lines) {
        for (size_t at = text.find(written.string()); at != std::string::npos;
             at = text.find(written.string(), at + delivered.string().size()))
            text.replace(at, written.string().size(), delivered.string());
        if (text.starts_with(Console::warningPrefix))
            console().warning(std::string_view(text).substr(Console::warningPrefix.size()));
        else
            console().line(text);
    }
}

// The record of a writer, or Failure: the writer has said why on the console when it could.
SaveModelDetails expectRecord(std::optional<SaveModelDetails> details, SavingtypeMethod format) {
    // This message is a fallback: writeSayingWhy puts the writer's last console line in its place
    // when there is one.
    if (!details)
        throw Failure(std::string(formatTitles[indexOf(format)]) + " export produced nothing");
    return std::move(*details);
}

// The JPEG sheet writes no file: its picture is stored as the share screen stores it, as the
// bytes the sheet encoded when the picture is those bytes, else encoded at the same quality.
void storeJpeg(const SaveModelDetails& details, double quality,
               const std::filesystem::path& output) {
    Status written = success();
    if (auto bytes = jpegDataOf(*details.shareimage))
        written = writeFileAtomically(output, *bytes);
    else if (auto pixels = details.shareimage->uprightBitmap()) {
        auto encoded = encodeJPEG(*pixels, quality);
        if (!encoded) throw Failure(encoded.error().description);
        written = writeFileAtomically(
            output,
            withPhotoMetadata(std::move(*encoded), details.shareimage->exif(), keepsLocation()));
    } else
        throw Failure("the JPEG picture has no pixels");
    if (!written) throw Failure(written.error().description);
}

// The TIFF writer finishes on the library's queue; the sheet carries on on the main queue.
SaveModelDetails waitForTiff(const ImagePtr& working) {
    // The home screen asks for library access before anything is saved; the tool asks here.
    PhotoLibrary::shared().requestAuthorization([](AuthorizationStatus) {});
    // The request answers through a callback, so the library's queue is drained before the writer
    // starts.
    PhotoLibrary::shared().drain();
    bool done = false;
    std::optional<SaveModelDetails> record;
    tiffDownload(working, [&](std::optional<SaveModelDetails> details) {
        // details is copied because the writer's callback may return before the main queue runs
        // this block. record and done are held by reference, which relies on this function staying
        // in wait() until done is true. done is set last, so record is ready once the wait ends.
        mainQueue().async([&, details] {
            record = details;
            done = true;
        });
    });
    VideoJob::wait([&] { return done; }, [] { return -1.0; });
    return expectRecord(record, SavingtypeMethod::TIFF);
}

} // namespace

std::filesystem::path ExportJob::writeFile(const ImagePtr& composite, double displayScale,
                                           const std::filesystem::path& output) const {
    Size size = composite->size();
    double newWidth = size.width * sizeFactor, newheight = size.height * sizeFactor;
    // The JPEG and PNG sheets redraw the picture at the chosen size.
    bool resized = format == SavingtypeMethod::JPG || format == SavingtypeMethod::PNG;
    // Size times display scale gives pixels: a 400 by 300 composite with size factor 2 and display
    // scale 3 is checked as 2400 by 1800. The other formats do not use the size factor, so a
    // result over the limit is not held against them.
    if (Status s = checkPixelLimit(newWidth * displayScale, newheight * displayScale,
                                   "the resized picture");
        resized && !s)
        throw Failure(s.error().description);
    switch (format) {
    case SavingtypeMethod::JPG:
        // quality goes in twice: the sheet encodes with it, and storeJpeg needs it again if it has
        // to encode the picture itself.
        storeJpeg(expectRecord(jpgDownload(*composite, newWidth, newheight, quality, displayScale),
                               format),
                  quality, output);
        return output;
    case SavingtypeMethod::PNG:
        return *expectRecord(pngDownload(composite, newWidth, newheight, transparent, displayScale),
                             format)
                    .sharedURL;
    case SavingtypeMethod::PDFStandard:
        return *expectRecord(pdfStandardDownload(composite, notes), format).sharedURL;
    case SavingtypeMethod::PDFPrint:
        // The writer is given the opposite of this job's cmyk, so --cmyk passes false here.
        return *expectRecord(pdfPrintDownload(composite, !cmyk, cropMarks, notes), format)
                    .sharedURL;
    case SavingtypeMethod::SVG:
        return *expectRecord(svgDownload(composite, transparent, displayScale), format).sharedURL;
    case SavingtypeMethod::TIFF:
        return *waitForTiff(composite).sharedURL;
    case SavingtypeMethod::MP4Video:
        writeStillMovie(composite, movieQuality, output);
        return output;
    }
    // Each case above returns, so only a format value without a case gets here.
    return output;
}

void ExportJob::storeEncodedJpeg(const std::vector<uint8_t>& jpeg,
                                 const std::filesystem::path& output) const {
    VideoJob::checkOutputFolder(output);
    if (Status written = writeFileAtomically(output, jpeg); !written)
        throw Failure(written.error().description);
}

void ExportJob::run(const ImagePtr& composite, double displayScale,
                    const std::filesystem::path& output) const {
    VideoJob::checkOutputFolder(output);
    std::vector<std::string> said;
    std::filesystem::path written = writeSayingWhy(composite, displayScale, output, said);
    replay(said, written, output);
    VideoJob::deliver(written, output);
}

std::filesystem::path ExportJob::writeSayingWhy(const ImagePtr& composite, double displayScale,
                                                const std::filesystem::path& output,
                                                std::vector<std::string>& said) const {
    // The writers say why they failed on the console, as the app's do; here that reason
    // becomes the failure's own message, on standard error once, rather than a line on
    // standard output followed by a vague one.
    ConsoleCapture capture;
    try {
        std::filesystem::path written = writeFile(composite, displayScale, output);
        said = capture.lines();
        return written;
    } catch (const Failure& failure) {
        // With captured lines "a" and "b" the new message is "b"; with none, the failure keeps its
        // own text. Other exception types pass through unchanged.
        auto lines = capture.lines();
        throw Failure(lines.empty() ? failure.what() : lines.back());
    }
}

} // namespace duet::cli
