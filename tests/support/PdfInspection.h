#pragma once

#include "platform/graphics/Bitmap.h"

#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace duet::test {

// What a command printed (stdout and stderr together) and how it ended.
struct ToolRun {
    int exitCode = -1;
    std::string output;
};

// Runs a command line through the shell; paths in it go through quoted().
ToolRun runTool(const std::string& commandLine);
std::string quoted(const std::filesystem::path& path);

// A page rendered by pdftoppm at 72 dpi, so one pixel is one point. Empty when it failed.
Bitmap renderPage(const std::filesystem::path& pdf, int page = 1);
std::array<int, 3> rgbAt(const Bitmap& rendered, int x, int y);
bool isDark(const Bitmap& rendered, int x, int y);

// The document's objects as qpdf describes them in JSON: "obj:N 0 R" -> object.
nlohmann::json pdfObjects(const std::filesystem::path& pdf);
// The dictionary of an object (of a stream object, its stream dictionary).
nlohmann::json objectDictionary(const nlohmann::json& objects, const std::string& reference);
// The first object whose dictionary has /Type (or, for images, /Subtype) of that name.
nlohmann::json findObject(const nlohmann::json& objects, const std::string& key,
                          const std::string& name);

} // namespace duet::test
