// Text below full opacity: in Blend mode every character cell, its key pixels included, is
// added onto the screen with the text's strength; otherwise it is a keyed copy as at 255.
#include <gtest/gtest.h>

#include "blend/AlphaLib16.h"
#include "draw/draw_kit.h"
#include "tests/blend/pixel_buffer.h"
#include "tests/draw/draw_rig.h"

namespace pelmora::draw {
namespace {

using testing::DrawRig;

constexpr uint16_t kInk = 0x4208;
constexpr uint16_t kScreen = 0x2105;

// What the blender makes of one screen pixel under one ink pixel at a strength, added.
uint16_t Added(uint16_t screen, uint16_t ink, uint8_t alpha) {
  blend::testing::PixelBuffer dest(2, 1, blend::testing::kGreen565, screen),
      src(2, 1, blend::testing::kGreen565, ink);
  blend::Talpha16 blender;
  blender.DetectPixelFormat(dest.desc);
  blender.AlphaBltLocked(dest.desc, 0, 0, src.desc, {0, 0, 2, 1}, alpha, kModeAdd);
  return dest.At(0, 0);
}

struct TextCase {
  const char* what;
  int32_t visualEffect;
  uint8_t alpha;
  bool rightAligned;
  bool blended;  // else a keyed copy
};

class TranslucentText : public ::testing::TestWithParam<TextCase> {};

TEST_P(TranslucentText, AddsWithItsStrengthOnlyInBlend) {
  const TextCase& c = GetParam();
  DrawRig rig;
  rig.Paint(rig.kit.Rects.FontRects['Y' - 32], kInk);  // key pixel at (1, 1) of the cell
  rig.kit.VisualEffect = c.visualEffect;
  if (c.rightAligned) {
    DrawTextRight(rig.kit, "Y", 8, 22, c.alpha);
  } else {
    DrawText(rig.kit, "Y", 7, 22, c.alpha);
  }
  // The cell at column 7, row 22: pixels (56..63, 176..183).
  const uint16_t ink = c.blended ? Added(kScreen, kInk, c.alpha) : kInk;
  const uint16_t key = c.blended ? Added(kScreen, 0, c.alpha) : kScreen;
  if (c.blended) {
    ASSERT_NE(ink, kInk) << c.what << ": this strength would not tell a blend";
  }
  EXPECT_EQ(rig.work.GetPixel(56, 176), ink) << c.what;
  EXPECT_EQ(rig.work.GetPixel(63, 183), ink) << c.what;
  EXPECT_EQ(rig.work.GetPixel(57, 177), key) << c.what;
  EXPECT_EQ(rig.work.GetPixel(55, 176), kScreen) << c.what;
  EXPECT_EQ(rig.work.GetPixel(64, 176), kScreen) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Strengths, TranslucentText,
    ::testing::Values(
        TextCase{"Blend at 249", kVisualEffectBlend, 249, false, true},
        TextCase{"Blend at 63", kVisualEffectBlend, 63, false, true},
        TextCase{"Blend at 100, right-aligned", kVisualEffectBlend, 100, true, true},
        TextCase{"Blend at 255 is a keyed copy", kVisualEffectBlend, 255, false, false},
        TextCase{"Normal at 63 is a keyed copy", kVisualEffectNormal, 63, false, false},
        TextCase{"None at 63 is a keyed copy", kVisualEffectNone, 63, true, false}));

}  // namespace
}  // namespace pelmora::draw
