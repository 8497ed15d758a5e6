/*
 * Converts RGB pictures to BMP and PNG bytes in memory, and BMP bytes back to pictures. The
 * encoders append to a growing byte vector through small helpers that fix the byte order: low byte
 * first for BMP and deflate lengths, high byte first for PNG. They expect rgb to hold width *
 * height * 3 bytes. DecodeBmp checks sizes and offsets before it touches the pixels.
 */
#include "tools/common/picture_files.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace pelmora::tools {
namespace {

constexpr uint32_t kFileHeader = 14;
constexpr uint32_t kInfoHeader = 40;

void Put16(std::vector<uint8_t>& o, uint32_t v) {
  o.push_back(static_cast<uint8_t>(v));
  o.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& o, uint32_t v) {
  Put16(o, v & 0xFFFF);
  Put16(o, v >> 16);
}
void PutBe32(std::vector<uint8_t>& o, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) o.push_back(static_cast<uint8_t>(v >> shift));
}
uint32_t Get16(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8);
}
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return Get16(b, at) | (Get16(b, at + 2) << 16);
}

// Rounds up to a multiple of 4: a width of 5 needs 15 bytes and gets 16.
uint32_t RowBytes(uint32_t width) {
  return (width * 3 + 3) & ~3u;
}

// Built once, on first use. Each entry is the effect of shifting one byte through the bit-reversed
// CRC-32 polynomial.
const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) crc = CrcTable()[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// The length counts only the data, while the CRC covers the type and the data but not the length.
void Chunk(std::vector<uint8_t>& o, const char type[4], const std::vector<uint8_t>& data) {
  PutBe32(o, static_cast<uint32_t>(data.size()));
  const size_t start = o.size();
  o.insert(o.end(), type, type + 4);
  o.insert(o.end(), data.begin(), data.end());
  PutBe32(o, Crc32(&o[start], o.size() - start));
}

}  // namespace

std::vector<uint8_t> EncodeBmp(const RgbPicture& picture) {
  const auto width = static_cast<uint32_t>(picture.width);
  const auto height = static_cast<uint32_t>(picture.height);
  const uint32_t row = RowBytes(width);
  const uint32_t pixels = row * height;
  std::vector<uint8_t> o;
  o.reserve(kFileHeader + kInfoHeader + pixels);
  o.push_back('B');
  o.push_back('M');
  // For a 5x2 picture this is 14 + 40 + 2 * 16 = 86 bytes.
  Put32(o, kFileHeader + kInfoHeader + pixels);
  Put16(o, 0);
  Put16(o, 0);
  Put32(o, kFileHeader + kInfoHeader);
  Put32(o, kInfoHeader);
  Put32(o, width);
  Put32(o, height);  // positive: bottom row first
  Put16(o, 1);
  Put16(o, 24);
  Put32(o, 0);  // uncompressed
  Put32(o, pixels);
  Put32(o, 0);
  Put32(o, 0);
  Put32(o, 0);
  Put32(o, 0);
  for (int y = picture.height - 1; y >= 0; --y) {
    const uint8_t* from = &picture.rgb[static_cast<size_t>(y) * width * 3];
    for (uint32_t x = 0; x < width; ++x) {
      // BMP stores blue first, so the three bytes are swapped here and swapped back in DecodeBmp.
      o.push_back(from[3 * x + 2]);
      o.push_back(from[3 * x + 1]);
      o.push_back(from[3 * x]);
    }
    o.insert(o.end(), row - width * 3, 0);
  }
  return o;
}

bool DecodeBmp(const std::vector<uint8_t>& b, RgbPicture& out, std::string& why) {
  if (b.size() < kFileHeader + kInfoHeader) return why = "shorter than its headers", false;
  if (b[0] != 'B' || b[1] != 'M') return why = "not a BMP", false;
  const uint32_t offset = Get32(b, 10);
  const uint32_t width = Get32(b, 18);
  const uint32_t height = Get32(b, 22);
  if (Get16(b, 28) != 24 || Get32(b, 30) != 0) return why = "not uncompressed 24-bit", false;
  // A top-down BMP has a negative height, which reads as a huge unsigned number and is refused
  // here too.
  if (width == 0 || height == 0 || width > 4096 || height > 4096)
    return why = "size out of range", false;
  const uint64_t row = RowBytes(width);
  // The first test keeps the subtraction from wrapping below zero. row is 64-bit, so the product
  // is computed without overflow.
  if (offset > b.size() || b.size() - offset < row * height)
    return why = "pixel rows run past the end", false;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  for (uint32_t fileRow = 0; fileRow < height; ++fileRow) {
    const uint8_t* from = &b[offset + fileRow * row];
    // File row 0 is the bottom of the picture, so it lands in the last output row.
    uint8_t* to = &out.rgb[static_cast<size_t>(height - 1 - fileRow) * width * 3];
    for (uint32_t x = 0; x < width; ++x) {
      to[3 * x] = from[3 * x + 2];
      to[3 * x + 1] = from[3 * x + 1];
      to[3 * x + 2] = from[3 * x];
    }
  }
  return true;
}

std::vector<uint8_t> EncodePng(const RgbPicture& picture) {
  std::vector<uint8_t> o = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  PutBe32(ihdr, static_cast<uint32_t>(picture.width));
  PutBe32(ihdr, static_cast<uint32_t>(picture.height));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  Chunk(o, "IHDR", ihdr);

  const size_t rowBytes = static_cast<size_t>(picture.width) * 3;
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(picture.height) * (1 + rowBytes));
  for (int y = 0; y < picture.height; ++y) {
    // Every PNG row starts with a filter byte, which is part of the compressed data and of its
    // checksum.
    raw.push_back(0);  // no filter
    const auto row = picture.rgb.begin() + static_cast<std::ptrdiff_t>(y * rowBytes);
    raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
  }
  // The image data is a zlib stream: a two-byte header, the deflate blocks, then a checksum of the
  // raw bytes.
  std::vector<uint8_t> z = {0x78, 0x01};
  size_t pos = 0;
  // The body runs at least once, so even empty data gets the final block a deflate stream needs.
  do {
    // A stored block has a 16-bit length. 70000 raw bytes become blocks of 65535 and 4465, and
    // only the second is marked last.
    const size_t n = std::min<size_t>(65535, raw.size() - pos);
    z.push_back(pos + n == raw.size() ? 1 : 0);  // the last block?
    Put16(z, static_cast<uint32_t>(n));
    // The length is repeated with its bits inverted, as the format requires.
    Put16(z, static_cast<uint32_t>(~n & 0xFFFF));
    z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
    pos += n;
  } while (pos < raw.size());
  // Adler-32: a sums the bytes starting from 1, s sums the successive values of a, both modulo
  // 65521.
  uint32_t a = 1, s = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    s = (s + a) % 65521;
  }
  PutBe32(z, (s << 16) | a);
  Chunk(o, "IDAT", z);
  Chunk(o, "IEND", {});
  return o;
}

}  // namespace pelmora::tools
