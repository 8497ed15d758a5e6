// Where the picture goes in the window's pixels: a mode's picture at the largest whole scale
// that fits, centred (the letterbox bars are what it leaves over); without a mode the picture
// covers the whole output. Plain arithmetic, shared by both presentation routes and by the
// pointer mapping, so what is drawn and what is pointed at can never disagree.
#pragma once

#include <array>
#include <cstdint>

#include "platform/app/native_window.h"

namespace pelmora::platform {

struct PixelRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
  bool operator==(const PixelRect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

struct PictureLayout {
  int32_t scale = 1;
  // Where the picture lands, in output pixels. When the output is smaller than the picture
  // at scale 1 this reaches past the output's edges (and x, y are negative).
  PixelRect area;
  bool operator==(const PictureLayout& o) const { return scale == o.scale && area == o.area; }
};

// A frameWidth x frameHeight picture on an outWidth x outHeight output: the largest whole
// scale at which it fits (never below 1), centred. A frame of 0 x 0 (no mode) covers the whole
// output at scale 1.
PictureLayout FrameLayout(int32_t outWidth, int32_t outHeight, int32_t frameWidth,
                          int32_t frameHeight);

// The parts of the output the picture leaves uncovered: whole-width bands above and below,
// then the bands left and right beside the picture. Empty ones are left out.
struct LetterboxBars {
  std::array<PixelRect, 4> rects;
  int count = 0;
};
LetterboxBars BarsAround(const PictureLayout& layout, int32_t outWidth, int32_t outHeight);

// The picture pixel under output pixel (x, y). Outside the picture this is outside the
// picture's range too (negative, or past its size): the caller decides what that means.
Point OutputToPicture(const PictureLayout& layout, int32_t x, int32_t y);

// The output pixel at the centre of the block that shows picture pixel (x, y).
Point PictureToOutput(const PictureLayout& layout, int32_t x, int32_t y);

}  // namespace pelmora::platform
