// The strength weights of the 5-6-5 layout, the one players see. Each weight bit of the alpha
// selects one shifted, masked share of a pixel; white against black shows every bit of each
// mask, and the add cases are the strengths of the game's afterimages and fading texts.
#include <gtest/gtest.h>

#include "blend/AlphaLib16.h"
#include "tests/blend/pixel_buffer.h"

namespace pelmora::blend {
namespace {

using testing::kGreen565;
using testing::PixelBuffer;

constexpr uint8_t kAdd = 2, kAverage = 4;

struct WeightCase {
  const char* what;
  uint8_t mode, alpha;
  uint16_t dest, src;
  uint16_t want;
};

class AlphaWeights565 : public ::testing::TestWithParam<WeightCase> {};

TEST_P(AlphaWeights565, OneShareForEachWeightBit) {
  const WeightCase& c = GetParam();
  PixelBuffer dest(4, 2, kGreen565, c.dest), src(4, 2, kGreen565, c.src);
  Talpha16 blender;
  blender.DetectPixelFormat(dest.desc);
  ASSERT_TRUE(blender.Is565);
  blender.AlphaBltLocked(dest.desc, 0, 0, src.desc, {0, 0, 4, 2}, c.alpha, c.mode);
  for (uint32_t y = 0; y < 2; ++y) {
    EXPECT_EQ(dest.Row(y), (std::vector<uint16_t>(4, c.want))) << c.what << ", row " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Masks, AlphaWeights565,
    ::testing::Values(
        // The mix of average: where a weight bit is set the source takes that share, where
        // it is clear the destination does.
        WeightCase{"1/2 of the source", kAverage, 0x80, 0x0000, 0xFFFF, 0x7BEF},
        WeightCase{"1/4 of the source", kAverage, 0x40, 0x0000, 0xFFFF, 0x39E7},
        WeightCase{"1/8 of the source", kAverage, 0x20, 0x0000, 0xFFFF, 0x18E3},
        WeightCase{"1/16 of the source", kAverage, 0x10, 0x0000, 0xFFFF, 0x0861},
        WeightCase{"1/2 of the destination", kAverage, 0x70, 0xFFFF, 0x0000, 0x7BEF},
        WeightCase{"1/4 of the destination", kAverage, 0xB0, 0xFFFF, 0x0000, 0x39E7},
        WeightCase{"1/8 of the destination", kAverage, 0xD0, 0xFFFF, 0x0000, 0x18E3},
        WeightCase{"1/16 of the destination", kAverage, 0xE0, 0xFFFF, 0x0000, 0x0861},
        // Afterimages: white added onto black at 200, 160, 120, 80 and 40.
        WeightCase{"add at 200: 1/2 + 1/4", kAdd, 200, 0x0000, 0xFFFF, 0xB5D6},
        WeightCase{"add at 160: 1/2 + 1/8", kAdd, 160, 0x0000, 0xFFFF, 0x94D2},
        WeightCase{"add at 120: 1/4 + 1/8 + 1/16", kAdd, 120, 0x0000, 0xFFFF, 0x530A},
        WeightCase{"add at 80: 1/4 + 1/16", kAdd, 80, 0x0000, 0xFFFF, 0x4248},
        WeightCase{"add at 40: 1/8", kAdd, 40, 0x0000, 0xFFFF, 0x10C2}));

}  // namespace
}  // namespace pelmora::blend
