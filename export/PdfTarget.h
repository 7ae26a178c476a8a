#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace duet {

class Image;
class PdfDocument;

// documents/<name>, where every PDF writer puts its file.
std::filesystem::path pdfTarget(const std::string& name);
// Saves the document over the target. On failure the console gets "Could not create PDF
// file: " and the reason, and there is no location.
std::optional<std::filesystem::path> savePdf(PdfDocument& document, const std::string& name);

// A CMYK picture's document names the profile its numbers were made for, so that a print shop
// reproduces them; other pictures need no output intent.
void addPrintOutputIntent(PdfDocument& document, const Image& image);

// A notes page's caption: 25-point black text in a 150 x 30 box whose top-left corner is at
// (width - 150, height) of the picture the page shows.
void drawNotesCaption(PdfDocument& document, const std::string& caption, double width,
                      double height);

} // namespace duet
