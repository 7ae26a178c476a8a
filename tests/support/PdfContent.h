#pragma once

// The drawing operations of a PDF page, read back with qpdf, in the writers' top-left
// coordinates, so tests can check where things went to the hundredth of a point.

#include "PdfInspection.h"
#include "platform/base/Files.h"
#include "platform/base/Geometry.h"

#include <sstream>
#include <string>
#include <vector>

namespace duet::test {

struct PageContent {
    std::vector<Rect> rectangles; // every `re`, top-left coordinates
    std::vector<Rect> images;     // every image placement (`cm` before `Do`)
};

// pageHeight turns PDF's bottom-left y into the writers' top-left y.
inline PageContent pageContent(const std::filesystem::path& pdf, double pageHeight) {
    auto qdf = pdf.parent_path() / (pdf.stem().string() + "-qdf.pdf");
    runTool("qpdf --qdf --object-streams=disable " + quoted(pdf) + " " + quoted(qdf));
    auto bytes = readFile(qdf);
    PageContent content;
    if (!bytes) return content;
    std::string text(bytes->begin(), bytes->end());
    size_t mark = text.find("%% Contents for page 1");
    size_t begin = text.find("stream\n", mark);
    size_t end = text.find("endstream", begin);
    if (mark == std::string::npos || begin == std::string::npos) return content;
    std::istringstream ops(text.substr(begin + 7, end - begin - 7));
    std::vector<double> numbers;
    Rect pendingImage;
    for (std::string token; ops >> token;) {
        char* stop = nullptr;
        double value = std::strtod(token.c_str(), &stop);
        if (stop && *stop == '\0' && stop != token.c_str()) {
            numbers.push_back(value);
            continue;
        }
        size_t n = numbers.size();
        if (token == "re" && n >= 4)
            content.rectangles.push_back(Rect(numbers[n - 4],
                                              pageHeight - numbers[n - 3] - numbers[n - 1],
                                              numbers[n - 2], numbers[n - 1]));
        if (token == "cm" && n >= 6)
            pendingImage = Rect(numbers[n - 2], pageHeight - numbers[n - 1] - numbers[n - 3],
                                numbers[n - 6], numbers[n - 3]);
        if (token == "Do") content.images.push_back(pendingImage);
        numbers.clear();
    }
    return content;
}

inline bool near(const Rect& a, const Rect& b, double tolerance = 1e-3) {
    return std::abs(a.x() - b.x()) < tolerance && std::abs(a.y() - b.y()) < tolerance &&
           std::abs(a.width() - b.width()) < tolerance &&
           std::abs(a.height() - b.height()) < tolerance;
}

inline bool contains(const std::vector<Rect>& rects, const Rect& wanted) {
    for (const Rect& r : rects)
        if (near(r, wanted)) return true;
    return false;
}

} // namespace duet::test
