// The sheet as files: the 24-bit BMP the game loads, and PNG pictures for review.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sheet/image.h"

namespace pelmora::sheet {

// Uncompressed 24-bit BMP: 14-byte file header, 40-byte information header, bottom row
// first, rows padded to 4 bytes.
std::vector<uint8_t> EncodeBmp(const Image& image);

// Reads back what EncodeBmp writes (24-bit, uncompressed, bottom-up). Returns false with a
// reason for anything else or for a file too short for its header.
bool DecodeBmp(const std::vector<uint8_t>& bytes, Image& out, std::string& why);

// PNG with stored (uncompressed) deflate blocks: enough for a review picture.
std::vector<uint8_t> EncodePng(const Image& image);

// Writes through a temporary file beside the target, so a failed build never leaves a
// half-written sheet that looks finished.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& why);
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t limit,
                   std::string& why);

}  // namespace pelmora::sheet
