// Clipping of the locked blits and fills: odd widths, negative positions, the destination
// edges, and source rectangles that run off their own surface.
#include <gtest/gtest.h>

#include <climits>

#include "blend/AlphaLib16.h"
#include "tests/blend/pixel_buffer.h"

namespace pelmora::blend {
namespace {

using testing::kGreen555;
using testing::PixelBuffer;
using Row = std::vector<uint16_t>;

// A 4x2 source whose pixels are small blue values (row 0: 1..4, row 1: 5..8), so that an
// add onto black copies them unchanged and the result shows which source pixel went where.
PixelBuffer NumberedSource() {
  PixelBuffer src(4, 2, kGreen555);
  for (uint32_t y = 0; y < 2; ++y) {
    // Pixel (x, y) gets 1 + x + 4 * y, so the largest value is 8. That fits in the five blue bits,
    // which the 5-5-5 add mask 0x7BDF keeps whole; a small green or red value could lose its
    // lowest bit on the way.
    for (uint32_t x = 0; x < 4; ++x) src.Set(x, y, static_cast<uint16_t>(1 + x + 4 * y));
  }
  // The return elides or moves the buffer, and a moved vector keeps its storage, so desc.pixels
  // stays valid in the caller. A copy would leave desc.pixels pointing into the storage of the
  // original.
  return src;
}

struct ClipCase {
  const char* what;
  // Where the top-left corner of srcRect lands on the destination; it may be negative or far
  // outside.
  int32_t x, y;
  // Left, top, right and bottom, the last two exclusive: {2, 0, 6, 1} is four columns of one row.
  video::Rect srcRect;
  Row want0, want1;  // the two rows of an 8x2 destination
};

class BlendClip : public ::testing::TestWithParam<ClipCase> {};

// Full-strength add through AlphaBltLocked gives the same words as the plain add, so one expected
// picture serves both calls. No format is detected: Is565 starts out false, which matches these
// 5-5-5 buffers.
TEST_P(BlendClip, BlendAndAlphaBltClipAlike) {
  const ClipCase& c = GetParam();
  const PixelBuffer src = NumberedSource();
  Talpha16 blender;
  PixelBuffer viaBlend(8, 2, kGreen555), viaAlpha(8, 2, kGreen555);
  blender.BlendBltLocked(viaBlend.desc, c.x, c.y, src.desc, c.srcRect, 2);
  blender.AlphaBltLocked(viaAlpha.desc, c.x, c.y, src.desc, c.srcRect, 255, 2);
  for (const PixelBuffer* dest : {&viaBlend, &viaAlpha}) {
    EXPECT_EQ(dest->Row(0), c.want0) << c.what;
    EXPECT_EQ(dest->Row(1), c.want1) << c.what;
  }
}

const Row kBlank = {0, 0, 0, 0, 0, 0, 0, 0};

// Pixels are blended in pairs, so the width left after clipping is rounded down to even: at X = -1
// three columns remain and only source values 2 and 3 are drawn. The source bounds count after the
// destination has clipped: {2, 0, 6, 1} at X = 6 shrinks to columns 2 and 3 and draws 3 and 4,
// while at X = 0 it still reaches past the 4-wide source and is dropped whole. In the huge case
// the right edge is INT32_MIN + 1 + INT32_MAX = 0, so no column is visible.
INSTANTIATE_TEST_SUITE_P(
    Edges, BlendClip,
    ::testing::Values(
        ClipCase{
            "whole source", 0, 0, {0, 0, 4, 2}, {1, 2, 3, 4, 0, 0, 0, 0}, {5, 6, 7, 8, 0, 0, 0, 0}},
        ClipCase{"odd X starts mid-word", 3, 1, {0, 0, 4, 1}, kBlank, {0, 0, 0, 1, 2, 3, 4, 0}},
        ClipCase{
            "width 3 blends two columns", 1, 0, {0, 0, 3, 1}, {0, 1, 2, 0, 0, 0, 0, 0}, kBlank},
        ClipCase{"width 1 blends nothing", 0, 0, {0, 0, 1, 2}, kBlank, kBlank},
        ClipCase{"X = -2 clips two columns", -2, 0, {0, 0, 4, 1}, {3, 4, 0, 0, 0, 0, 0, 0}, kBlank},
        ClipCase{
            "X = -1 leaves an odd width", -1, 0, {0, 0, 4, 1}, {2, 3, 0, 0, 0, 0, 0, 0}, kBlank},
        ClipCase{"Y = -1 starts at the second source row",
                 0,
                 -1,
                 {0, 0, 4, 2},
                 {5, 6, 7, 8, 0, 0, 0, 0},
                 kBlank},
        ClipCase{"right edge", 6, 0, {0, 0, 4, 1}, {0, 0, 0, 0, 0, 0, 1, 2}, kBlank},
        ClipCase{"bottom edge", 0, 1, {0, 0, 4, 2}, kBlank, {1, 2, 3, 4, 0, 0, 0, 0}},
        ClipCase{"source off its surface but clipped back inside",
                 6,
                 0,
                 {2, 0, 6, 1},
                 {0, 0, 0, 0, 0, 0, 3, 4},
                 kBlank},
        ClipCase{"source running off the right is refused", 0, 0, {2, 0, 6, 1}, kBlank, kBlank},
        ClipCase{"source running off the bottom is refused", 0, 0, {0, 1, 4, 3}, kBlank, kBlank},
        ClipCase{"negative source left is refused", 0, 0, {-2, 0, 2, 1}, kBlank, kBlank},
        ClipCase{"negative source top is refused", 0, 0, {0, -1, 4, 1}, kBlank, kBlank},
        ClipCase{"left of the destination", -5, 0, {0, 0, 4, 1}, kBlank, kBlank},
        ClipCase{"right of the destination", 9, 0, {0, 0, 4, 1}, kBlank, kBlank},
        ClipCase{"on the right edge draws nothing", 8, 0, {0, 0, 4, 1}, kBlank, kBlank},
        ClipCase{"below the destination", 0, 3, {0, 0, 4, 1}, kBlank, kBlank},
        ClipCase{"far-off positions do not overflow",
                 INT32_MIN,
                 INT32_MAX,
                 {0, 0, 4, 1},
                 kBlank,
                 kBlank},
        ClipCase{"huge rectangle", INT32_MIN + 1, 0, {0, 0, INT32_MAX, 1}, kBlank, kBlank}));

// Columns 0 to 3 are added onto the blank columns 4 to 7. The two areas do not overlap, so no
// source pixel changes before it is read.
TEST(BlendClip, SourceAndDestinationMayBeTheSameSurface) {
  PixelBuffer screen(8, 1, kGreen555);
  for (uint32_t x = 0; x < 4; ++x) screen.Set(x, 0, static_cast<uint16_t>(x + 1));
  Talpha16 blender;
  blender.BlendBltLocked(screen.desc, 4, 0, screen.desc, {0, 0, 4, 1}, 2);
  EXPECT_EQ(screen.Row(0), (Row{1, 2, 3, 4, 1, 2, 3, 4}));
}

TEST(BlendClip, UnusableDescriptionsDrawNothing) {
  PixelBuffer dest(8, 2, kGreen555, 0x7FFF);
  const PixelBuffer src = NumberedSource();
  Talpha16 blender;
  video::SurfaceDesc noPixels = dest.desc;
  noPixels.pixels = nullptr;
  // The pitch stays at 22 bytes, 8 * 2 plus 6 of padding, while a width of 64 would need 128.
  video::SurfaceDesc shortRows = dest.desc;
  shortRows.width = 64;  // rows of 16 pixels cannot hold 64
  // shortRows still points at the pixels of dest, so a blit that went ahead on it would show in
  // the rows compared below.
  for (const video::SurfaceDesc& bad : {noPixels, shortRows}) {
    blender.BlendBltLocked(bad, 0, 0, src.desc, {0, 0, 4, 2}, 4);
    blender.BlendBltLocked(dest.desc, 0, 0, bad, {0, 0, 4, 2}, 4);
    blender.AlphaBltLocked(bad, 0, 0, src.desc, {0, 0, 4, 2}, 128, 4);
    blender.BlendFillLocked(bad, {0, 0, 64, 2}, 0, 4);
  }
  EXPECT_EQ(dest.Row(0), Row(8, 0x7FFF));
  EXPECT_EQ(dest.Row(1), Row(8, 0x7FFF));
}

struct FillClipCase {
  const char* what;
  video::Rect rect;
  Row want0, want1;
};

class FillClip : public ::testing::TestWithParam<FillClipCase> {};

// Average with black halves 0x7FFF to 0x3DEF, which marks every pixel the fill reached.
TEST_P(FillClip, RectangleIsNormalisedAndClipped) {
  const FillClipCase& c = GetParam();
  PixelBuffer dest(6, 2, kGreen555, 0x7FFF);
  Talpha16 blender;
  blender.BlendFillLocked(dest.desc, c.rect, 0, 4);
  EXPECT_EQ(dest.Row(0), c.want0) << c.what;
  EXPECT_EQ(dest.Row(1), c.want1) << c.what;
}

// White and its half: 0x7FFF & 0x7BDE clears the lowest bit of each field, so that the shift
// cannot push it into the field below, and 0x7BDE >> 1 = 0x3DEF holds 15 in each field.
constexpr uint16_t W = 0x7FFF, H = 0x3DEF;

// Rounding to an even width comes after clipping here too: {-3, -5, 3, 1} becomes {0, 0, 3, 1},
// three columns of which two are filled. The reversed {6, 2, 2, 1} acts as {2, 1, 6, 2}. With the
// extreme corners, right minus left does not fit in 32 bits, so the corners must be clipped before
// a width is taken from them.
INSTANTIATE_TEST_SUITE_P(
    Edges, FillClip,
    ::testing::Values(
        FillClipCase{"inside", {2, 0, 6, 1}, {W, W, H, H, H, H}, {W, W, W, W, W, W}},
        FillClipCase{"odd width leaves the last column",
                     {1, 1, 4, 2},
                     {W, W, W, W, W, W},
                     {W, H, H, W, W, W}},
        FillClipCase{
            "reversed corners are swapped", {6, 2, 2, 1}, {W, W, W, W, W, W}, {W, W, H, H, H, H}},
        FillClipCase{
            "partly outside is clipped", {-3, -5, 3, 1}, {H, H, W, W, W, W}, {W, W, W, W, W, W}},
        FillClipCase{"beyond the right and bottom",
                     {4, 1, 100, 100},
                     {W, W, W, W, W, W},
                     {W, W, W, W, H, H}},
        FillClipCase{"wholly outside", {7, 0, 9, 2}, {W, W, W, W, W, W}, {W, W, W, W, W, W}},
        FillClipCase{"extreme corners",
                     {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
                     {H, H, H, H, H, H},
                     {H, H, H, H, H, H}}));

}  // namespace
}  // namespace pelmora::blend
