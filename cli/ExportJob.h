#pragma once

#include "export/SavingtypeMethod.h"
#include "platform/graphics/Image.h"
#include "platform/media/ExportPreset.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace duet::cli {

class Arguments;

// One save through a format's option sheet: the options the sheet gathers, then its writer
// run on the captured composite, and the file it made copied to the user's output.
struct ExportJob {
    SavingtypeMethod format = SavingtypeMethod::JPG;
    double sizeFactor = 1.0;  // JPG and PNG size slider
    double quality = 1.0;     // JPG quality slider, 0 to 1
    bool transparent = false; // PNG and SVG
    bool notes = false, cropMarks = false, cmyk = false, flatten = false; // PDF sheets
    ExportPreset movieQuality = ExportPreset::HighestQuality;             // MP4

    // jpg png pdf pdf-print svg mp4 tiff (and jpeg, tif); nothing for other names.
    static std::optional<SavingtypeMethod> formatNamed(const std::string& name);
    // The format --format names, else the one the output's extension names; a UsageError
    // when neither says.
    static SavingtypeMethod formatFor(const Arguments& args, const std::filesystem::path& output);

    // The value options and flags the export options are read from.
    static const std::set<std::string>& valueOptions();
    static const std::set<std::string>& flags();
    // The job the options ask for; --quality is a number from 0 to 1 (defaultQuality when
    // absent), or low|medium|high for a movie.
    static ExportJob fromArguments(const Arguments& args, const std::filesystem::path& output,
                                   double defaultQuality);

    // Runs the writer on composite (pixels at displayScale pixels per point) and copies what it
    // made to output. Throws Failure when the writer made nothing.
    void run(const ImagePtr& composite, double displayScale,
             const std::filesystem::path& output) const;

    // Whether run() stores the composite as one encoding of it at `quality`: a JPEG at the
    // composite's own size.
    bool storesEncodedJpeg() const { return format == SavingtypeMethod::JPG && sizeFactor == 1.0; }
    // Stores that encoding, made elsewhere (with the photo's metadata), as run() stores it.
    // Throws Failure when it cannot be written.
    void storeEncodedJpeg(const std::vector<uint8_t>& jpeg,
                          const std::filesystem::path& output) const;

private:
    // writeFile with the writer's console lines kept in said; a failure carries the last.
    std::filesystem::path writeSayingWhy(const ImagePtr& composite, double displayScale,
                                         const std::filesystem::path& output,
                                         std::vector<std::string>& said) const;
    std::filesystem::path writeFile(const ImagePtr& composite, double displayScale,
                                    const std::filesystem::path& output) const;
};

} // namespace duet::cli
