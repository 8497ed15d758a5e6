/*
 * Converts 5-6-5 pixels through a table built once in the constructor, so scaling does no colour
 * arithmetic. Supports checks the masks on its own; the constructor does not repeat the check, so
 * call it first. Scale widens each source row into its first output row, then duplicates that row
 * downwards.
 */
#include "platform/app/sdl/rgb565_scaler.h"

#include <cstring>

namespace pelmora::platform {

namespace {

int LowestBit(uint32_t mask) {
  int shift = 0;
  while (mask && !(mask & 1u)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

bool EightBitChannel(uint32_t mask) {
  // Shifting out the low zeros must leave exactly 0xFF: 0x00FF0000 shifts by 16 and passes, while
  // a 10-bit mask leaves 0x3FF and fails.
  return mask != 0 && (mask >> LowestBit(mask)) == 0xFFu;
}

inline uint16_t Load16(const uint8_t* p) {
  uint16_t v;
  // Copying the bytes allows a source address that is not 2-byte aligned.
  std::memcpy(&v, p, 2);
  return v;
}

// One picture row widened to scale pixels each; a fixed scale lets the compiler unroll the
// inner stores.
template <int kScale>
void WidenRow(const uint8_t* src, int32_t width, const uint32_t* table, uint32_t* dst) {
  for (int32_t x = 0; x < width; ++x) {
    const uint32_t v = table[Load16(src + 2 * x)];
    for (int k = 0; k < kScale; ++k) dst[kScale * x + k] = v;
  }
}

void WidenRowAny(const uint8_t* src, int32_t width, const uint32_t* table, uint32_t* dst,
                 int32_t scale) {
  for (int32_t x = 0; x < width; ++x) {
    const uint32_t v = table[Load16(src + 2 * x)];
    for (int32_t k = 0; k < scale; ++k) *dst++ = v;
  }
}

}  // namespace

bool Rgb565Scaler::Supports(uint32_t rMask, uint32_t gMask, uint32_t bMask) {
  return EightBitChannel(rMask) && EightBitChannel(gMask) && EightBitChannel(bMask) &&
         (rMask & gMask) == 0 && (rMask & bMask) == 0 && (gMask & bMask) == 0;
}

Rgb565Scaler::Rgb565Scaler(uint32_t rMask, uint32_t gMask, uint32_t bMask, uint32_t aMask)
    : table_(65536) {
  const int rs = LowestBit(rMask), gs = LowestBit(gMask), bs = LowestBit(bMask);
  for (uint32_t v = 0; v < 65536; ++v) {
    // Adding about half the divisor rounds to nearest: red 16 gives (4080 + 15) / 31 = 132, where
    // plain division would give 131.
    const uint32_t r = ((v >> 11) * 255 + 15) / 31;
    const uint32_t g = (((v >> 5) & 63) * 255 + 31) / 63;
    const uint32_t b = ((v & 31) * 255 + 15) / 31;
    table_[v] = (r << rs) | (g << gs) | (b << bs) | aMask;
  }
}

void Rgb565Scaler::Scale(const uint8_t* src, ptrdiff_t srcPitch, int32_t width, int32_t height,
                         uint8_t* dst, ptrdiff_t dstPitch, int32_t scale) const {
  if (width <= 0 || height <= 0 || scale <= 0) return;
  const uint32_t* table = table_.data();
  const size_t rowBytes = static_cast<size_t>(width) * scale * 4;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* s = src + y * srcPitch;
    // Widened before multiplying, so the row offset is computed in pointer-sized arithmetic.
    uint8_t* first = dst + static_cast<ptrdiff_t>(y) * scale * dstPitch;
    auto* d = reinterpret_cast<uint32_t*>(first);
    switch (scale) {
      case 1:
        WidenRow<1>(s, width, table, d);
        break;
      case 2:
        WidenRow<2>(s, width, table, d);
        break;
      case 3:
        WidenRow<3>(s, width, table, d);
        break;
      case 4:
        WidenRow<4>(s, width, table, d);
        break;
      default:
        WidenRowAny(s, width, table, d, scale);
        break;
    }
    // Copies only the picture's bytes, not the whole pitch, so pixels beside the block keep their
    // contents.
    for (int32_t k = 1; k < scale; ++k) std::memcpy(first + k * dstPitch, first, rowBytes);
  }
}

}  // namespace pelmora::platform
