// The sheet as files: the 24-bit BMP the game loads, and PNG pictures for review.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/picture_files.h"
#include "tools/sheet/image.h"

namespace pelmora::sheet {

std::vector<uint8_t> EncodeBmp(const Image& image);
// Reads back what EncodeBmp writes; false with a reason for anything else.
bool DecodeBmp(const std::vector<uint8_t>& bytes, Image& out, std::string& why);
std::vector<uint8_t> EncodePng(const Image& image);

}  // namespace pelmora::sheet
