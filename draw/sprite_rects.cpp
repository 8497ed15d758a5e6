/*
 * Works out each table's rectangles from the regular strides of the sheet; Cell turns a corner and
 * a size into exclusive right and bottom edges.
 */
#include "draw/sprite_rects.h"

namespace pelmora::draw {
namespace {

constexpr video::Rect Cell(int32_t left, int32_t top, int32_t width, int32_t height) {
  return {left, top, left + width, top + height};
}

}  // namespace

SpriteRects BuildSpriteRects() {
  SpriteRects r;
  // Sixteen glyphs to a row: character code 65 is n = 33, column 1 and row 2, which gives (8, 16,
  // 16, 24).
  for (int n = 0; n < 96; ++n) r.FontRects[n] = Cell((n % 16) * 8, (n / 16) * 8, 8, 8);
  for (int n = 0; n < 10; ++n) {
    r.BigDigitRects[n] = Cell(8 * n, 48, 8, 16);
    r.SmallDigitRects[n] = Cell(4 * n, 64, 4, 8);
  }
  for (int k = 0; k < kBlockKinds; ++k) {
    for (int v = 0; v < kBlockLooks; ++v) r.BlockRects[k][v] = Cell(128 + 16 * k, 8 * v, 16, 8);
  }
  // The step is 5 but the width 4, so n = 1 covers x from 133 to 136.
  for (int n = 0; n < 6; ++n) r.BallRects[n] = Cell(128 + 5 * n, 16, 4, 4);
  for (int n = 0; n < 3; ++n) r.BarRects[n] = Cell(128 + 8 * n, 24, 8, 4);
  for (int n = 0; n < 7; ++n) r.TechIconRects[n] = Cell(160 + 16 * n, 16, 16, 16);
  for (int n = 0; n < 8; ++n) r.WallTileRects[n] = Cell(128, 32 + 16 * n, 192, 16);
  for (int n = 0; n < 11; ++n) {
    r.EffectRectsHigh[n] = Cell(144 + 16 * n, 208, 16, 16);
    r.EffectRectsLow[n] = Cell(144 + 16 * n, 224, 16, 16);
  }
  return r;
}

}  // namespace pelmora::draw
