#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace duet {

// The PNG chunks libpng's simple reader and writer do not handle, read from and added to the
// file's bytes: the embedded colour profile (iCCP) and text (tEXt).

// The decompressed profile of the iCCP chunk; empty without one, or when it is damaged.
std::vector<uint8_t> pngIccProfile(std::span<const uint8_t> png);

// The data of the eXIf chunk (a TIFF structure); empty without one.
std::vector<uint8_t> pngExifBlock(std::span<const uint8_t> png);

// One chunk to add: its four-letter type and its data.
struct PngChunk {
    std::string type;
    std::vector<uint8_t> data;
};
// An iCCP chunk holding `profile` under `name`, compressed (for a file without an sRGB chunk).
PngChunk iccpChunk(const std::string& name, std::span<const uint8_t> profile);
// A tEXt chunk with a Latin-1 keyword and text.
PngChunk textChunk(const std::string& keyword, const std::string& text);
// The file with the chunks inserted right after its header chunk (IHDR), where profiles
// must come; the bytes as they are when they are not a PNG.
std::vector<uint8_t> withPngChunks(std::vector<uint8_t> png, const std::vector<PngChunk>& chunks);

} // namespace duet
