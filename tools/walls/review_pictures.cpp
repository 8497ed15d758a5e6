/*
 * Composes pictures for judging the walls by eye: one wall with a mock play field over it, or many
 * walls in a grid. Both functions compute byte offsets into row-by-row RGB data, three bytes to a
 * pixel, and return a new picture without touching their input.
 */
#include "tools/walls/review_pictures.h"

#include <algorithm>

namespace pelmora::walls {

Picture FieldMockup(const Picture& wall) {
  Picture pic = wall;
  auto px = [&](int x, int y) { return &pic.rgb[(static_cast<size_t>(y) * pic.width + x) * 3]; };
  static const uint8_t kColours[][3] = {{224, 64, 64},  {64, 160, 224}, {240, 200, 64},
                                        {96, 200, 96},  {200, 96, 200}, {160, 160, 160},
                                        {240, 128, 48}, {64, 224, 200}};
  // A few rows of 16x8 blocks with gaps, like a stage; shadows first (4 px down-right,
  // half brightness), then the faces with a light top edge and a dark bottom edge.
  auto present = [](int cx, int cy) { return cy >= 2 && cy < 10 && ((cx + cy) % 5) != 0; };
  for (int pass = 0; pass < 2; ++pass) {
    for (int cy = 0; cy < 28; ++cy) {
      for (int cx = 0; cx < 12; ++cx) {
        if (!present(cx, cy)) continue;
        // Halving `cx` gives neighbouring columns one colour: in row 2, columns 4 and 5 both use
        // entry 4.
        const uint8_t* c = kColours[(cx / 2 + cy) % 8];
        for (int y = 0; y < 8; ++y) {
          for (int x = 0; x < 16; ++x) {
            const int X = cx * 16 + x + (pass == 0 ? 4 : 0);
            const int Y = cy * 8 + y + (pass == 0 ? 4 : 0);
            if (X >= pic.width || Y >= pic.height) continue;
            uint8_t* p = px(X, Y);
            if (pass == 0) {
              for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(p[k] / 2);
            } else {
              // The top edge is tested first, so the top right corner is light. Brightening can
              // pass 255 (240 * 1.25 = 300), hence the clamp before the cast.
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
    for (int x = 0; x < 6; ++x) {
      // Dropping the four corner pixels makes the 6x6 square look round.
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

Picture ContactSheet(const std::vector<Picture>& pictures, int columns) {
  constexpr int kGap = 4;
  Picture sheet;
  // Rounds up so that a partly filled last row gets its space: 5 pictures in 4 columns need 2
  // rows. An empty list gives 0 rows and a sheet that is just a 4-pixel-high strip.
  const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
  sheet.width = kGap + columns * (kWidth + kGap);
  sheet.height = kGap + rows * (kHeight + kGap);
  sheet.rgb.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 96);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const Picture& pic = pictures[i];
    // Cells fill left to right, then down. With 4 columns, picture 5 lands in column 1, row 1, at
    // x = 4 + 196 = 200 and y = 4 + 228 = 232.
    const int ox = kGap + static_cast<int>(i % columns) * (kWidth + kGap);
    const int oy = kGap + static_cast<int>(i / columns) * (kHeight + kGap);
    for (int y = 0; y < pic.height; ++y) {
      const auto* from = &pic.rgb[static_cast<size_t>(y) * pic.width * 3];
      auto* to = &sheet.rgb[(static_cast<size_t>(oy + y) * sheet.width + ox) * 3];
      std::copy(from, from + pic.width * 3, to);
    }
  }
  return sheet;
}

}  // namespace pelmora::walls
