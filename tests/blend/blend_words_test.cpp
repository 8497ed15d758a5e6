// The blend word formulas and alpha weights, run through the real locked blits on a pair of
// pixels so that both halves of a word are checked (carries may leak from the left pixel
// into the right one).
#include <gtest/gtest.h>

#include "blend/AlphaLib16.h"
#include "tests/blend/pixel_buffer.h"

namespace pelmora::blend {
namespace {

using testing::kGreen555;
using testing::kGreen565;
using testing::PixelBuffer;

// Bit 3 of a mode selects darken, otherwise bit 2 selects average, and with neither set the mode
// adds; the ModeToOperation test below pins this order.
constexpr uint8_t kAdd = 2, kAverage = 4, kDarken = 8;

struct WordCase {
  const char* what;
  bool is565;
  uint8_t mode;
  uint16_t dest, src;  // both pixels of the pair start alike
  // Kept apart because a carry out of the left pixel can alter the right one even when both start
  // alike.
  uint16_t wantLeft, wantRight;
};

class BlendWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(BlendWords, BlendBltGivesTheWordFormula) {
  const WordCase& c = GetParam();
  const uint32_t green = c.is565 ? kGreen565 : kGreen555;
  PixelBuffer dest(2, 1, green, c.dest), src(2, 1, green, c.src);
  Talpha16 blender;
  // Is565 starts out false, so without this call the 5-6-5 cases would be worked out with the
  // 5-5-5 fields.
  blender.DetectPixelFormat(dest.desc);
  // Two columns are the narrowest rectangle that draws at all, and they make up exactly one word.
  blender.BlendBltLocked(dest.desc, 0, 0, src.desc, {0, 0, 2, 1}, c.mode);
  EXPECT_EQ(dest.At(0, 0), c.wantLeft) << c.what;
  EXPECT_EQ(dest.At(1, 0), c.wantRight) << c.what;
}

// Add clears the lowest bit of the wider fields first, then saturates on a carry. 0x7FFF + 0x0001
// in 5-5-5 is 0x7BDF + 1 = 0x7BE0; the carry out of blue fills the blue field and stays behind in
// green, giving 0x7BFF. In 5-6-5 a green carry sets only the upper four green bits and leaves red
// at 1: 0x0F80. A red carry of the left pixel is bit 16 of the word, the lowest blue bit of the
// right pixel, hence 0xF001. Darken leaves its carry bits set, 0x8420 in 5-5-5 and 0x0821 in
// 5-6-5.
INSTANTIATE_TEST_SUITE_P(
    BothLayouts, BlendWords,
    ::testing::Values(
        WordCase{"555 add loses the lowest red bit", false, kAdd, 0x7FFF, 0x0001, 0x7BFF, 0x7BFF},
        WordCase{"555 add saturates blue, carry leaves green 1", false, kAdd, 0x0010, 0x0010,
                 0x003F, 0x003F},
        WordCase{"555 add of black is d AND 7BDF", false, kAdd, 0x7FFF, 0x0000, 0x7BDF, 0x7BDF},
        WordCase{"555 add mask drops the lowest green and red bits", false, kAdd, 0x0421, 0x0842,
                 0x0843, 0x0843},
        WordCase{"555 average white and black", false, kAverage, 0x7FFF, 0x0000, 0x3DEF, 0x3DEF},
        WordCase{"555 darken white by black", false, kDarken, 0x7FFF, 0x0000, 0x8420, 0x8420},
        WordCase{"555 darken by white sets the carry bits", false, kDarken, 0x1234, 0x7FFF, 0x9634,
                 0x9634},
        WordCase{"565 add of black is d AND F7DE", true, kAdd, 0xFFFF, 0x0000, 0xF7DE, 0xF7DE},
        WordCase{"565 red carry of the left pixel reaches the right pixel's blue", true, kAdd,
                 0xF800, 0xF800, 0xF000, 0xF001},
        WordCase{"565 green carry", true, kAdd, 0x0400, 0x0400, 0x0F80, 0x0F80},
        WordCase{"565 average white and black", true, kAverage, 0xFFFF, 0x0000, 0x7BEF, 0x7BEF},
        WordCase{"565 darken white by black", true, kDarken, 0xFFFF, 0x0000, 0x0821, 0x0821},
        WordCase{"mode 12 darkens, bit 2 changes nothing", false, 12, 0x7FFF, 0x0000, 0x8420,
                 0x8420},
        WordCase{"mode 6 averages", false, 6, 0x7FFF, 0x0000, 0x3DEF, 0x3DEF},
        WordCase{"mode 0 adds", false, 0, 0x0010, 0x0010, 0x003F, 0x003F}));

TEST(BlendWords, ModeToOperation) {
  // 0xF0 adds and 0xF4 averages, so the upper four bits play no part; 12 and 0xFF have bits 2 and
  // 3 both set, and darken wins.
  const struct {
    uint8_t mode;
    Operation op;
  } cases[] = {{0, OpAdd},     {2, OpAdd},    {4, OpAverage},   {6, OpAverage},   {8, OpDarken},
               {12, OpDarken}, {0xF0, OpAdd}, {0xFF, OpDarken}, {0xF4, OpAverage}};
  for (const auto& c : cases) EXPECT_EQ(ModeToOperation(c.mode), c.op) << int(c.mode);
}

TEST(BlendWords, DetectPixelFormatLooksAtTheGreenMask) {
  Talpha16 blender;
  EXPECT_FALSE(blender.Is565);
  PixelBuffer b565(2, 1, kGreen565), b555(2, 1, kGreen555);
  blender.DetectPixelFormat(b565.desc);
  EXPECT_TRUE(blender.Is565);
  // The second detection has to clear the flag again, so that one blender can go from a 5-6-5
  // surface to a 5-5-5 one.
  blender.DetectPixelFormat(b555.desc);
  EXPECT_FALSE(blender.Is565);
}

struct FillCase {
  const char* what;
  bool is565;
  uint8_t mode;
  // One byte per component, blue lowest and red third, whatever the layout of the destination.
  uint32_t color;
  uint16_t dest, want;
};

class BlendFillWords : public ::testing::TestWithParam<FillCase> {};

TEST_P(BlendFillWords, FillColourGoesToTheRightFields) {
  const FillCase& c = GetParam();
  PixelBuffer dest(2, 1, c.is565 ? kGreen565 : kGreen555, c.dest);
  Talpha16 blender;
  blender.DetectPixelFormat(dest.desc);
  blender.BlendFillLocked(dest.desc, {0, 0, 2, 1}, c.color, c.mode);
  EXPECT_EQ(dest.Row(0), (std::vector<uint16_t>{c.want, c.want})) << c.what;
}

// Each colour byte is cut to five bits and moved to its field, and then the add mask applies. Full
// blue is 0x1F: 5-5-5 keeps it, while the 5-6-5 mask 0xF7DE makes it 0x1E. Full red in 5-6-5 is
// 0xF800 & 0xF7DE = 0xF000, and in 5-5-5 it is 0x7C00 & 0x7BDF = 0x7800. A byte of 7 has none of
// its top five bits set and adds nothing.
INSTANTIATE_TEST_SUITE_P(
    BothLayouts, BlendFillWords,
    ::testing::Values(FillCase{"565 shadow halves white", true, kAverage, 0, 0xFFFF, 0x7BEF},
                      FillCase{"565 low byte is blue", true, kAdd, 0x0000FF, 0x0000, 0x001E},
                      FillCase{"565 second byte is green", true, kAdd, 0x00FF00, 0x0000, 0x07C0},
                      FillCase{"565 third byte is red", true, kAdd, 0xFF0000, 0x0000, 0xF000},
                      FillCase{"555 shadow halves white", false, kAverage, 0, 0x7FFF, 0x3DEF},
                      FillCase{"555 low byte is blue", false, kAdd, 0x0000FF, 0x0000, 0x001F},
                      FillCase{"555 second byte is green", false, kAdd, 0x00FF00, 0x0000, 0x03C0},
                      FillCase{"555 third byte is red", false, kAdd, 0xFF0000, 0x0000, 0x7800},
                      FillCase{"only the top five bits of a byte count", false, kAdd, 0x000007,
                               0x0000, 0x0000},
                      FillCase{"555 darken by black", false, kDarken, 0, 0x7FFF, 0x8420}));

struct AlphaCase {
  const char* what;
  bool is565;
  uint8_t mode, alpha;
  uint16_t dest, src;
  uint16_t want;
};

class AlphaWords : public ::testing::TestWithParam<AlphaCase> {};

// Both pixels are expected to come out equal, so the cases are chosen without a carry that crosses
// from one pixel to the other.
TEST_P(AlphaWords, StrengthWeights) {
  const AlphaCase& c = GetParam();
  const uint32_t green = c.is565 ? kGreen565 : kGreen555;
  PixelBuffer dest(2, 1, green, c.dest), src(2, 1, green, c.src);
  Talpha16 blender;
  blender.DetectPixelFormat(dest.desc);
  blender.AlphaBltLocked(dest.desc, 0, 0, src.desc, {0, 0, 2, 1}, c.alpha, c.mode);
  EXPECT_EQ(dest.Row(0), (std::vector<uint16_t>{c.want, c.want})) << c.what;
}

// The top four alpha bits weigh 1/2, 1/4, 1/8 and 1/16, and each share is rounded down on its own.
// Average at 255 gives 15 + 7 + 3 + 1 = 26 of 31 per field, 0x6B5A; at 128 the destination keeps 7
// + 3 + 1 = 11, 0x2D6B. Add at 0x80 halves white to 0x3DEF, and the add mask 0x7BDF then leaves
// 0x39CF. An alpha of 1 to 15 adds no share but still masks the destination, while 0 leaves it
// untouched. Darken at 127 gives the half 0x3DEF with the carry bits 0x8420 set: 0xBDEF.
INSTANTIATE_TEST_SUITE_P(
    BothLayouts, AlphaWords,
    ::testing::Values(
        AlphaCase{"add at half strength", false, kAdd, 0x80, 0x0000, 0x7FFF, 0x39CF},
        AlphaCase{"add below 16 adds nothing but drops bits", false, kAdd, 15, 0x7FFF, 0x7FFF,
                  0x7BDF},
        AlphaCase{"add at 0 leaves the destination", false, kAdd, 0, 0x7FFF, 0x7FFF, 0x7FFF},
        AlphaCase{"565 add below 16", true, kAdd, 1, 0xFFFF, 0xFFFF, 0xF7DE},
        AlphaCase{"average at 255 is 15/16 of the source", false, kAverage, 255, 0x0000, 0x7FFF,
                  0x6B5A},
        AlphaCase{"average ignores the low four bits", false, kAverage, 0xF0, 0x0000, 0x7FFF,
                  0x6B5A},
        AlphaCase{"average at 128 keeps 7/16 of the destination", false, kAverage, 0x80, 0x7FFF,
                  0x0000, 0x2D6B},
        AlphaCase{"average at 0 leaves the destination", false, kAverage, 0, 0x7FFF, 0x0000,
                  0x7FFF},
        AlphaCase{"565 average at 128", true, kAverage, 0x80, 0x0000, 0xFFFF, 0x7BEF},
        AlphaCase{"darken at 127 by black halves", false, kDarken, 0x7F, 0x7FFF, 0x0000, 0xBDEF},
        AlphaCase{"darken at 255 is the full darken", false, kDarken, 255, 0x7FFF, 0x0000, 0x8420},
        AlphaCase{"darken at 0 leaves the destination", false, kDarken, 0, 0x7FFF, 0x0000,
                  0x7FFF}));

// At full strength add and darken are the plain blends, on any pixels.
TEST(AlphaWords, FullStrengthMatchesBlendBlt) {
  for (const bool is565 : {false, true}) {
    // Average is left out because its weights add up to 15/16 at most, so at 255 it differs from
    // the plain blend.
    for (const uint8_t mode : {kAdd, kDarken}) {
      const uint32_t green = is565 ? kGreen565 : kGreen555;
      PixelBuffer a(16, 3, green), b(16, 3, green), src(16, 3, green);
      for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t x = 0; x < 16; ++x) {
          // Some of these sums pass 16 bits, and the cast keeps the low half. The spread of values
          // makes carries occur in different fields.
          a.Set(x, y, static_cast<uint16_t>(x * 0x1357 + y * 0x2468));
          // Both destinations must start out identical, since each blend reads the pixels it
          // overwrites.
          b.Set(x, y, a.At(x, y));
          src.Set(x, y, static_cast<uint16_t>(x * 0x0F0F ^ y * 0x3C3C));
        }
      }
      Talpha16 blender;
      // The flag is set directly here; it has to match the layout the three buffers were made
      // with.
      blender.Is565 = is565;
      blender.AlphaBltLocked(a.desc, 0, 0, src.desc, {0, 0, 16, 3}, 255, mode);
      blender.BlendBltLocked(b.desc, 0, 0, src.desc, {0, 0, 16, 3}, mode);
      for (uint32_t y = 0; y < 3; ++y) EXPECT_EQ(a.Row(y), b.Row(y)) << is565 << int(mode);
    }
  }
}

}  // namespace
}  // namespace pelmora::blend
