/*
 * Fits a frame into an output and maps points between the two. FrameLayout fixes the scale and
 * area, BarsAround clips that area to find what stays uncovered, and the point functions use the
 * same two values. They divide or multiply by the scale, which FrameLayout keeps at 1 or more.
 */
#include "platform/app/sdl/picture_layout.h"

#include <algorithm>

namespace pelmora::platform {

namespace {

// Rounds towards minus infinity: a pointer left of the picture is left of its first pixel.
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  // Division truncates towards zero: -1 / 3 is 0 with a remainder, and the differing signs make it
  // -1.
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

PictureLayout FrameLayout(int32_t outWidth, int32_t outHeight, int32_t frameWidth,
                          int32_t frameHeight) {
  PictureLayout layout;
  if (frameWidth <= 0 || frameHeight <= 0) {
    layout.area = PixelRect{0, 0, std::max(outWidth, 0), std::max(outHeight, 0)};
    return layout;
  }
  // Fit by the tighter side, in whole steps, never below 1; centre what is left over.
  const int64_t w = outWidth, h = outHeight, fw = frameWidth, fh = frameHeight;
  // Cross-multiplying compares the shapes without fractions: 640x480 on 1920x1000 gives 640000
  // against 921600, so height decides and the scale is 1000 / 480 = 2.
  int64_t scale = (fw * h > w * fh) ? w / fw : h / fh;
  scale = std::max<int64_t>(scale, 1);
  layout.scale = static_cast<int32_t>(scale);
  layout.area.w = static_cast<int32_t>(fw * scale);
  layout.area.h = static_cast<int32_t>(fh * scale);
  layout.area.x = static_cast<int32_t>((w - fw * scale) / 2);
  layout.area.y = static_cast<int32_t>((h - fh * scale) / 2);
  return layout;
}

LetterboxBars BarsAround(const PictureLayout& layout, int32_t outWidth, int32_t outHeight) {
  LetterboxBars bars;
  const PixelRect& a = layout.area;
  // The picture's rows and columns that are on the output.
  const int32_t top = std::clamp(a.y, 0, outHeight);
  // Using top as the lower bound keeps the height from going negative when the picture lies off
  // the output.
  const int32_t bottom = std::clamp(a.y + a.h, top, outHeight);
  const int32_t left = std::clamp(a.x, 0, outWidth);
  const int32_t right = std::clamp(a.x + a.w, left, outWidth);
  auto add = [&bars](int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w > 0 && h > 0) bars.rects[bars.count++] = PixelRect{x, y, w, h};
  };
  add(0, 0, outWidth, top);
  add(0, bottom, outWidth, outHeight - bottom);
  add(0, top, left, bottom - top);
  add(right, top, outWidth - right, bottom - top);
  return bars;
}

Point OutputToPicture(const PictureLayout& layout, int32_t x, int32_t y) {
  return Point{static_cast<int32_t>(FloorDiv(int64_t{x} - layout.area.x, layout.scale)),
               static_cast<int32_t>(FloorDiv(int64_t{y} - layout.area.y, layout.scale))};
}

Point PictureToOutput(const PictureLayout& layout, int32_t x, int32_t y) {
  const int64_t s = layout.scale;
  return Point{static_cast<int32_t>(layout.area.x + x * s + s / 2),
               static_cast<int32_t>(layout.area.y + y * s + s / 2)};
}

}  // namespace pelmora::platform
