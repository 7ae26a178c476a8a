/*
 * Runs qpdf and pdftoppm through the shell and turns their results into JSON or pixels that tests
 * can check. Both renderPage and pdfObjects build a command with quoted and hand it to runTool.
 * findObject and objectDictionary then search the JSON, while rgbAt and isDark read the rendered
 * bitmap.
 */
#include "PdfInspection.h"

#include "platform/graphics/Image.h"

#include <cstdio>
#include <memory>
#include <sys/wait.h>

namespace duet::test {

ToolRun runTool(const std::string& commandLine) {
    ToolRun run;
    std::string command = commandLine + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    int status = ::pclose(pipe);
    // A shell that did not exit normally, say one killed by a signal, gives -1; a tool the shell
    // cannot find gives 127.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string quoted(const std::filesystem::path& path) {
    std::string text = "'";
    // Nothing can be escaped inside single quotes, so each quote closes the string, adds an
    // escaped one and reopens it.
    for (char c : path.string())
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

Bitmap renderPage(const std::filesystem::path& pdf, int page) {
    auto stem = pdf.parent_path() / (pdf.stem().string() + "-page" + std::to_string(page));
    std::string pageText = std::to_string(page);
    // With -singlefile the PNG name gets no page suffix, so page 2 of a.pdf lands in a-page2.png
    // beside it.
    auto run = runTool("pdftoppm -r 72 -png -singlefile -f " + pageText + " -l " + pageText + " " +
                       quoted(pdf) + " " + quoted(stem));
    if (run.exitCode != 0) return {};
    auto image = Image::fromFile(stem.string() + ".png");
    if (!image) return {};
    auto bitmap = image.value()->uprightBitmap();
    return bitmap ? bitmap->toRGBA() : Bitmap{};
}

std::array<int, 3> rgbAt(const Bitmap& rendered, int x, int y) {
    const uint8_t* p = rendered.row(y) + 4 * x;
    return {p[0], p[1], p[2]};
}

bool isDark(const Bitmap& rendered, int x, int y) {
    auto [r, g, b] = rgbAt(rendered, x, y);
    // Compares the channel sum with 384, an average of 128, so pure red (255) counts as dark.
    return r + g + b < 3 * 128;
}

nlohmann::json pdfObjects(const std::filesystem::path& pdf) {
    auto run = runTool("qpdf --json=2 --json-key=qpdf " + quoted(pdf));
    auto json = nlohmann::json::parse(run.output, nullptr, false);
    if (json.is_discarded() || !json.contains("qpdf")) return nlohmann::json::object();
    // In version 2 of qpdf's JSON, element 0 is a header and element 1 holds the objects.
    return json["qpdf"][1];
}

nlohmann::json objectDictionary(const nlohmann::json& objects, const std::string& reference) {
    auto key = "obj:" + reference;
    if (!objects.contains(key)) return nlohmann::json::object();
    const auto& object = objects[key];
    if (object.contains("stream")) return object["stream"]["dict"];
    return object.value("value", nlohmann::json::object());
}

nlohmann::json findObject(const nlohmann::json& objects, const std::string& key,
                          const std::string& name) {
    for (const auto& [reference, object] : objects.items()) {
        // Skips entries such as the trailer; substr(4) drops the prefix that objectDictionary adds
        // back.
        if (reference.rfind("obj:", 0) != 0) continue;
        auto dictionary = objectDictionary(objects, reference.substr(4));
        if (dictionary.is_object() && dictionary.value(key, nlohmann::json()) == name)
            return dictionary;
    }
    return nlohmann::json::object();
}

} // namespace duet::test
