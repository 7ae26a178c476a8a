/*
 * Decides from a file's first 16 bytes whether it can pass as its format, after making sure it is
 * a regular file that yields some data. The contents beyond that are not decoded.
 */
#include "share/ResultFile.h"

#include <array>
#include <fstream>
#include <string>

namespace duet {

namespace {

Error fileError(int code, const std::filesystem::path& file, const std::string& why) {
    return Error{"ResultFile", code, "The result file " + file.string() + " " + why};
}

bool startsAs(const std::string& head, SavingtypeMethod format) {
    switch (format) {
    case SavingtypeMethod::PNG:
        return head.rfind(std::string("\x89PNG\r\n\x1a\n", 8), 0) == 0;
    case SavingtypeMethod::TIFF:
        // The explicit length keeps the zero byte, at which a plain C string would end.
        return head.rfind(std::string("II*\0", 4), 0) == 0 ||
               head.rfind(std::string("MM\0*", 4), 0) == 0;
    case SavingtypeMethod::MP4Video:
        return head.size() >= 8 && head.compare(4, 4, "ftyp") == 0;
    default:
        return true; // the other formats are shared as files, never stored
    }
}

} // namespace

Status ResultFile::check(const std::filesystem::path& file, SavingtypeMethod format) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return fileError(kMissing, file, "is missing");
    std::ifstream in(file, std::ios::binary);
    std::array<char, 16> head{};
    // A file shorter than 16 bytes also fails this read, so it is refused only when no byte came;
    // otherwise the bytes obtained are compared.
    if (!in.read(head.data(), head.size()) && in.gcount() <= 0)
        return fileError(kUnreadable, file, "cannot be read");
    if (!startsAs(std::string(head.data(), size_t(in.gcount())), format))
        return fileError(kWrongFormat, file,
                         "is not a " + std::string(formatTitles[size_t(indexOf(format))]) +
                             " file");
    return success();
}

} // namespace duet
