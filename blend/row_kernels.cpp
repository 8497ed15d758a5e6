// The six row kernels. Each row is walked as 32-bit words loaded and stored through memcpy:
// rows of a 16-bit surface need not be 4-byte aligned (an odd X starts mid-word), and the
// compiler still turns the copies into plain (vectorisable) loads and stores.
#include <cstddef>
#include <cstring>

#include "blend/AlphaLib16.h"
#include "blend/pixel_words.h"

namespace pelmora::blend {
namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the word formulas put the left pixel of a pair in the low half");

inline uint32_t LoadWord(const uint8_t* p) {
  uint32_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

inline void StoreWord(uint8_t* p, uint32_t w) {
  std::memcpy(p, &w, sizeof w);
}

// Applies wordOp(d, s) to every word pair of the rectangle. The operation is chosen before
// the loops so that the inner loop has no branch.
template <typename WordOp>
inline void PairRows(uint8_t* dest, int32_t destPitch, const uint8_t* src, int32_t srcPitch,
                     int32_t words, int32_t rows, WordOp wordOp) {
  for (int32_t y = 0; y < rows; ++y) {
    uint8_t* d = dest + static_cast<ptrdiff_t>(y) * destPitch;
    const uint8_t* s = src + static_cast<ptrdiff_t>(y) * srcPitch;
    for (int32_t i = 0; i < words; ++i) {
      StoreWord(d + 4 * i, wordOp(LoadWord(d + 4 * i), LoadWord(s + 4 * i)));
    }
  }
}

template <typename WordOp>
inline void SingleRows(uint8_t* dest, int32_t destPitch, int32_t words, int32_t rows,
                       WordOp wordOp) {
  for (int32_t y = 0; y < rows; ++y) {
    uint8_t* d = dest + static_cast<ptrdiff_t>(y) * destPitch;
    for (int32_t i = 0; i < words; ++i) {
      StoreWord(d + 4 * i, wordOp(LoadWord(d + 4 * i)));
    }
  }
}

template <typename Layout>
void BlendRows(uint8_t* dest, int32_t destPitch, const uint8_t* src, int32_t srcPitch,
               int32_t words, int32_t rows, Operation op) {
  switch (op) {
    case OpAverage:
      PairRows(dest, destPitch, src, srcPitch, words, rows,
               [](uint32_t d, uint32_t s) { return AverageWord<Layout>(d, s); });
      break;
    case OpDarken:
      PairRows(dest, destPitch, src, srcPitch, words, rows,
               [](uint32_t d, uint32_t s) { return DarkenWord<Layout>(d, s); });
      break;
    default:
      PairRows(dest, destPitch, src, srcPitch, words, rows,
               [](uint32_t d, uint32_t s) { return AddWord<Layout>(d, s); });
      break;
  }
}

template <typename Layout>
void FillRows(uint8_t* dest, int32_t destPitch, uint32_t color, int32_t words, int32_t rows,
              Operation op) {
  switch (op) {
    case OpAverage:
      SingleRows(dest, destPitch, words, rows,
                 [color](uint32_t d) { return AverageWord<Layout>(d, color); });
      break;
    case OpDarken:
      SingleRows(dest, destPitch, words, rows,
                 [color](uint32_t d) { return DarkenWord<Layout>(d, color); });
      break;
    default:
      SingleRows(dest, destPitch, words, rows,
                 [color](uint32_t d) { return AddWord<Layout>(d, color); });
      break;
  }
}

// Strength weights: bits 7, 6, 5, 4 of the alpha stand for 1/2, 1/4, 1/8, 1/16. Where a
// bit is set the source's share uses that weight, where it is clear the destination's does
// (only the mix of the average operation uses the latter).
struct Weights {
  uint32_t source[4];
  uint32_t dest[4];

  template <typename Layout>
  static Weights Of(uint32_t alpha) {
    Weights w{};
    for (int j = 0; j < 4; ++j) {
      const bool set = (alpha >> (7 - j)) & 1;
      w.source[j] = set ? Layout::kWeight[j] : 0;
      w.dest[j] = set ? 0 : Layout::kWeight[j];
    }
    return w;
  }
};

inline uint32_t Scaled(uint32_t x, const uint32_t (&m)[4]) {
  return ((x >> 1) & m[0]) + ((x >> 2) & m[1]) + ((x >> 3) & m[2]) + ((x >> 4) & m[3]);
}

template <typename Layout>
void AlphaRows(uint8_t* dest, int32_t destPitch, const uint8_t* src, int32_t srcPitch,
               int32_t words, int32_t rows, uint8_t alpha, Operation op) {
  if (op != OpAverage && alpha == 255) {
    BlendRows<Layout>(dest, destPitch, src, srcPitch, words, rows, op);
    return;
  }
  if (alpha == 0) return;
  const uint32_t a = op == OpDarken ? 255u - alpha : alpha;
  const Weights w = Weights::Of<Layout>(a);
  switch (op) {
    case OpAverage:
      PairRows(dest, destPitch, src, srcPitch, words, rows,
               [&w](uint32_t d, uint32_t s) { return Scaled(s, w.source) + Scaled(d, w.dest); });
      break;
    case OpDarken:
      // The source is lifted towards white by the inverted strength, then darkens fully.
      PairRows(dest, destPitch, src, srcPitch, words, rows, [&w](uint32_t d, uint32_t s) {
        const uint32_t s2 = s + Scaled(~s, w.source);
        return ~Layout::Add(~d, ~s2);
      });
      break;
    default:
      PairRows(dest, destPitch, src, srcPitch, words, rows,
               [&w](uint32_t d, uint32_t s) { return Layout::Add(d, Scaled(s, w.source)); });
      break;
  }
}

}  // namespace

void Talpha16::BlendRows555(uint8_t* Dest, int32_t DestPitch, const uint8_t* Src, int32_t SrcPitch,
                            int32_t Words, int32_t Rows, Operation Op) {
  BlendRows<Layout555>(Dest, DestPitch, Src, SrcPitch, Words, Rows, Op);
}

void Talpha16::BlendRows565(uint8_t* Dest, int32_t DestPitch, const uint8_t* Src, int32_t SrcPitch,
                            int32_t Words, int32_t Rows, Operation Op) {
  BlendRows<Layout565>(Dest, DestPitch, Src, SrcPitch, Words, Rows, Op);
}

void Talpha16::FillRows555(uint8_t* Dest, int32_t DestPitch, uint32_t ColorWord, int32_t Words,
                           int32_t Rows, Operation Op) {
  FillRows<Layout555>(Dest, DestPitch, ColorWord, Words, Rows, Op);
}

void Talpha16::FillRows565(uint8_t* Dest, int32_t DestPitch, uint32_t ColorWord, int32_t Words,
                           int32_t Rows, Operation Op) {
  FillRows<Layout565>(Dest, DestPitch, ColorWord, Words, Rows, Op);
}

void Talpha16::AlphaRows555(uint8_t* Dest, int32_t DestPitch, const uint8_t* Src, int32_t SrcPitch,
                            int32_t Words, int32_t Rows, uint8_t Alpha, Operation Op) {
  AlphaRows<Layout555>(Dest, DestPitch, Src, SrcPitch, Words, Rows, Alpha, Op);
}

void Talpha16::AlphaRows565(uint8_t* Dest, int32_t DestPitch, const uint8_t* Src, int32_t SrcPitch,
                            int32_t Words, int32_t Rows, uint8_t Alpha, Operation Op) {
  AlphaRows<Layout565>(Dest, DestPitch, Src, SrcPitch, Words, Rows, Alpha, Op);
}

}  // namespace pelmora::blend
