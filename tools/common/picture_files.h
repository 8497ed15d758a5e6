// The picture files the data tools write: the uncompressed 24-bit BMP the game loads, and
// PNG pictures for looking at while working on the data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelmora::tools {

// 8-bit RGB, top row first, three bytes a pixel.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3
};

// Uncompressed bottom-up 24-bit BMP: 14-byte file header, 40-byte information header, rows
// padded to 4 bytes.
std::vector<uint8_t> EncodeBmp(const RgbPicture& picture);

// Reads back what EncodeBmp writes (24-bit, uncompressed, bottom-up, at most 4096 pixels a
// side). Returns false with a reason for anything else or for a file too short for its rows.
bool DecodeBmp(const std::vector<uint8_t>& bytes, RgbPicture& out, std::string& why);

// 8-bit RGB PNG with stored (uncompressed) deflate blocks: enough for a review picture.
std::vector<uint8_t> EncodePng(const RgbPicture& picture);

}  // namespace pelmora::tools
