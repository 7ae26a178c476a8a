/*
 * Checks how a result file is accepted or refused from its existence and its first bytes. Small
 * files with hand-written headers are placed in a temporary folder, and a table pairs each with a
 * format and the expected code. Refusals must also carry the error domain and name the file in
 * their description.
 */
#include "TempDir.h"
#include "share/ResultFile.h"

#include <fstream>
#include <gtest/gtest.h>

namespace duet {
namespace {

TEST(ResultFile, AFileMustExistAndStartAsItsFormatSays) {
    test::TempDir dir;
    // Binary mode keeps the line-end bytes of the PNG header unchanged on every platform.
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    };
    // The length is given because the header contains zero bytes; without it the string would end
    // at the first one.
    const auto png = write("a.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const auto tiffLE = write("a.tiff", std::string("II*\0\x08\0\0\0", 8));
    const auto tiffBE = write("b.tiff", std::string("MM\0*\0\0\0\x08", 8));
    // The literal is split after \x18 because the f of ftyp is a hex digit and would be read as
    // part of the escape.
    const auto movie = write("a.mp4", std::string("\0\0\0\x18"
                                                  "ftypmp42",
                                                  12));
    const auto jpeg = write("fake.png", "\xFF\xD8\xFF\xE0 not a png");
    const auto empty = write("empty.mp4", "");
    // An extension proves nothing: JPEG bytes named .png are the wrong format. An empty file is
    // unreadable rather than wrong, and a folder counts as missing just like an absent path.
    const struct {
        std::filesystem::path file;
        SavingtypeMethod format;
        int code; // 0: accepted
    } cases[] = {
        {png, SavingtypeMethod::PNG, 0},
        {tiffLE, SavingtypeMethod::TIFF, 0},
        {tiffBE, SavingtypeMethod::TIFF, 0},
        {movie, SavingtypeMethod::MP4Video, 0},
        {jpeg, SavingtypeMethod::PNG, ResultFile::kWrongFormat},
        {png, SavingtypeMethod::MP4Video, ResultFile::kWrongFormat},
        {empty, SavingtypeMethod::MP4Video, ResultFile::kUnreadable},
        {dir / "gone.tiff", SavingtypeMethod::TIFF, ResultFile::kMissing},
        {dir.path(), SavingtypeMethod::PNG, ResultFile::kMissing},
    };
    for (const auto& c : cases) {
        const Status status = ResultFile::check(c.file, c.format);
        if (c.code == 0) {
            EXPECT_TRUE(status) << c.file;
            continue;
        }
        ASSERT_FALSE(status) << c.file;
        EXPECT_EQ(status.error().domain, "ResultFile");
        EXPECT_EQ(status.error().code, c.code) << c.file;
        EXPECT_NE(status.error().description.find(c.file.string()), std::string::npos);
    }
}

} // namespace
} // namespace duet
