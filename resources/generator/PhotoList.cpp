/*
 * Turns a list of photo names into property list text, wrapping each name, in the order given, in
 * a dictionary of its own; an empty list still yields a complete document with an empty array.
 */
#include "resources/generator/PhotoList.h"

#include <utility>

namespace duet::resgen {
namespace {

// Works character by character in a single pass, so the ampersand of an inserted entity is not
// escaped again. Quotes pass unchanged, which XML allows in element text.
std::string escapeXml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

PhotoList::PhotoList(std::vector<std::string> names) : names_(std::move(names)) {}

std::string PhotoList::xml() const {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n<array>\n";
    for (const std::string& name : names_)
        out += "\t<dict>\n\t\t<key>Photo</key>\n\t\t<string>" + escapeXml(name) +
               "</string>\n\t</dict>\n";
    out += "</array>\n</plist>\n";
    return out;
}

} // namespace duet::resgen
