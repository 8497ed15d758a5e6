/*
 * Turns a packed RGB picture into PNG bytes without a compression library, and composes review
 * images in the same pixel layout. The encoder gathers the rows, wraps them in an uncompressed
 * zlib stream, and puts that stream into length-prefixed, checksummed chunks. The mock-up and the
 * contact sheet are new pictures, so their inputs stay unchanged and the results can be encoded
 * like any wall.
 */
#include "tools/walls/png_preview.h"

#include <algorithm>

namespace pelmora::walls {

namespace {

// Works bit by bit from the low end: `0u - (crc & 1u)` is all ones when the low bit is set and
// zero otherwise, so the polynomial is applied without a branch. Inverting on entry and exit lets
// an earlier result be passed as `crc` to continue over more data.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// PNG fields and the zlib checksum are stored high byte first: 192 becomes 00 00 00 C0.
void Put32Be(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// `type` must point to four characters. The length counts the data alone, while the CRC covers
// type and data, which is why both are joined in `body` first.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32Be(out, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  Put32Be(out, Crc32(body.data(), body.size()));
}

}  // namespace

std::vector<uint8_t> EncodePng(const Picture& picture) {
  std::vector<uint8_t> raw;
  for (int y = 0; y < picture.height; ++y) {
    raw.push_back(0);  // no filter
    const auto* row = &picture.rgb[static_cast<size_t>(y) * picture.width * 3];
    raw.insert(raw.end(), row, row + picture.width * 3);
  }
  // Zlib header: deflate with a 32 KB window. The second byte makes the pair, read as a 16-bit
  // number, a multiple of 31, as decoders check.
  std::vector<uint8_t> z = {0x78, 0x01};
  // A stored block holds at most 65535 bytes, since its length is 16 bits, low byte first and
  // followed by its complement. A 192x224 picture gives 224 rows of 577 bytes, 129248 in all, so
  // it takes one block of 65535 and a last one of 63713.
  for (size_t at = 0; at < raw.size();) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    z.push_back(at + n == raw.size() ? 1 : 0);  // last block?
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    at += n;
  }
  // Adler-32 runs over the unwrapped row bytes, filter bytes included, not over the block headers.
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  Put32Be(z, (b << 16) | a);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Put32Be(ihdr, static_cast<uint32_t>(picture.width));
  Put32Be(ihdr, static_cast<uint32_t>(picture.height));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

Picture FieldMockup(const Picture& wall) {
  Picture pic = wall;
  auto px = [&](int x, int y) { return &pic.rgb[(static_cast<size_t>(y) * pic.width + x) * 3]; };
  static const uint8_t kColours[][3] = {{224, 64, 64},  {64, 160, 224}, {240, 200, 64},
                                        {96, 200, 96},  {200, 96, 200}, {160, 160, 160},
                                        {240, 128, 48}, {64, 224, 200}};
  // A few rows of 16x8 blocks with gaps, like a stage; shadows first (4 px down-right,
  // half brightness), then the faces with a light top edge and a dark bottom edge.
  auto present = [](int cx, int cy) { return cy >= 2 && cy < 10 && ((cx + cy) % 5) != 0; };
  // The shadow pass halves what is already there, so it must finish before faces are drawn.
  // Shadows share one offset and never overlap, so no pixel is halved twice.
  for (int pass = 0; pass < 2; ++pass) {
    for (int cy = 0; cy < 28; ++cy) {
      for (int cx = 0; cx < 12; ++cx) {
        if (!present(cx, cy)) continue;
        const uint8_t* c = kColours[(cx / 2 + cy) % 8];
        for (int y = 0; y < 8; ++y) {
          for (int x = 0; x < 16; ++x) {
            const int X = cx * 16 + x + (pass == 0 ? 4 : 0);
            const int Y = cy * 8 + y + (pass == 0 ? 4 : 0);
            // Column 11 shadows reach x = 195, past a 192-pixel wall.
            if (X >= pic.width || Y >= pic.height) continue;
            uint8_t* p = px(X, Y);
            if (pass == 0) {
              for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(p[k] / 2);
            } else {
              const double shade = y == 0 ? 1.25 : (y == 7 || x == 15) ? 0.55 : 1.0;
              for (int k = 0; k < 3; ++k) {
                p[k] = static_cast<uint8_t>(std::min(255.0, c[k] * shade));
              }
            }
          }
        }
      }
    }
  }
  // The ball and the bar near the bottom.
  for (int y = 0; y < 6; ++y) {
    // Ball and bar are drawn without a bounds check, so the wall must be at least 116 by 210
    // pixels.
    for (int x = 0; x < 6; ++x) {
      if ((x == 0 || x == 5) && (y == 0 || y == 5)) continue;
      uint8_t* p = px(90 + x, 160 + y);
      p[0] = p[1] = p[2] = 240;
    }
  }
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 40; ++x) {
      uint8_t* p = px(76 + x, 204 + y);
      p[0] = 200;
      p[1] = 200;
      p[2] = 220;
    }
  }
  return pic;
}

// `columns` must be positive, and each picture must fit in a kWidth by kHeight cell.
Picture ContactSheet(const std::vector<Picture>& pictures, int columns) {
  constexpr int kGap = 4;
  Picture sheet;
  const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
  sheet.width = kGap + columns * (kWidth + kGap);
  sheet.height = kGap + rows * (kHeight + kGap);
  sheet.rgb.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 96);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const Picture& pic = pictures[i];
    const int ox = kGap + static_cast<int>(i % columns) * (kWidth + kGap);
    const int oy = kGap + static_cast<int>(i / columns) * (kHeight + kGap);
    for (int y = 0; y < pic.height; ++y) {
      const auto* from = &pic.rgb[static_cast<size_t>(y) * pic.width * 3];
      // Rows are copied singly because a sheet row is longer than a picture row.
      auto* to = &sheet.rgb[(static_cast<size_t>(oy + y) * sheet.width + ox) * 3];
      std::copy(from, from + pic.width * 3, to);
    }
  }
  return sheet;
}

}  // namespace pelmora::walls
