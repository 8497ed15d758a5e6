// The word formulas of the blender: two 16-bit pixels in one 32-bit word, first pixel in the
// low half. Every mask is a pixel mask repeated in both halves. These define the look of
// every translucent sprite, so they are followed exactly, carry quirks included (a
// saturating channel also sets the lowest bit of the field above it).
#pragma once

#include <cstdint>

namespace pelmora::blend {

constexpr uint32_t PairMask(uint32_t pixelMask) {
  return pixelMask | (pixelMask << 16);
}

struct Layout555 {
  static constexpr uint32_t kAdd = PairMask(0x7BDF);
  static constexpr uint32_t kCarry = PairMask(0x8420);
  static constexpr uint32_t kAverage = PairMask(0x3DEF);
  // Weight masks for 1/2, 1/4, 1/8, 1/16: keep what stays inside each field after the shift.
  static constexpr uint32_t kWeight[4] = {PairMask(0x3DEF), PairMask(0x1CE7), PairMask(0x0C63),
                                          PairMask(0x0421)};
  static constexpr int kGreenShift = 5;
  static constexpr int kRedShift = 10;

  static constexpr uint32_t Add(uint32_t d, uint32_t s) {
    const uint32_t r = (d & kAdd) + (s & kAdd);
    const uint32_t c = r & kCarry;
    return r | (c - (c >> 5));
  }
};

struct Layout565 {
  static constexpr uint32_t kAdd = PairMask(0x7BEF);
  static constexpr uint32_t kCarry = PairMask(0x8410);
  static constexpr uint32_t kAverage = PairMask(0x7BEF);
  static constexpr uint32_t kWeight[4] = {PairMask(0x7BEF), PairMask(0x39E7), PairMask(0x18E3),
                                          PairMask(0x0861)};
  static constexpr int kGreenShift = 6;  // the lowest green bit stays 0 in a fill colour
  static constexpr int kRedShift = 11;

  // Works on the pixels shifted down by one so that green fits the 5-bit carry scheme.
  static constexpr uint32_t Add(uint32_t d, uint32_t s) {
    const uint32_t r = ((d >> 1) & kAdd) + ((s >> 1) & kAdd);
    const uint32_t c = r & kCarry;
    return (r | (c - (c >> 4))) << 1;
  }
};

template <typename Layout>
constexpr uint32_t AddWord(uint32_t d, uint32_t s) {
  return Layout::Add(d, s);
}

template <typename Layout>
constexpr uint32_t AverageWord(uint32_t d, uint32_t s) {
  return ((d >> 1) & Layout::kAverage) + ((s >> 1) & Layout::kAverage);
}

template <typename Layout>
constexpr uint32_t DarkenWord(uint32_t d, uint32_t s) {
  return ~Layout::Add(~d, ~s);
}

// The colour word of a fill: Color's low byte to the blue field, second byte to green, third
// byte to red, top five bits of each.
template <typename Layout>
constexpr uint32_t FillColorWord(uint32_t color) {
  const uint32_t p = ((color >> 3) & 31) | (((color >> 11) & 31) << Layout::kGreenShift) |
                     (((color >> 19) & 31) << Layout::kRedShift);
  return p | (p << 16);
}

}  // namespace pelmora::blend
