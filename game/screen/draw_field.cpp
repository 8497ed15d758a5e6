// The still parts of the field: back wall, shadows, blocks and the frame around them.
#include <cstddef>

#include "display/vexa_gen_surface.h"
#include "game/screen/game_screen.h"
#include "game/screen/game_screen_copies.h"

namespace pelmora {
namespace {

using screen::IsBlend;
using screen::OpaqueCopy;

constexpr int32_t kFieldLeft = 16;
constexpr int32_t kFieldTop = 16;
constexpr int32_t kCellWidth = 16;
constexpr int32_t kCellHeight = 8;
constexpr int32_t kColumns = 12;
constexpr int32_t kRows = 16;
constexpr int32_t kShadowOffset = 4;
constexpr uint8_t kShadowAlpha = 128;

// The shadows the top and left walls cast on the field.
constexpr video::Rect kTopWallShadow{16, 16, 208, 20};
constexpr video::Rect kLeftWallShadow{16, 20, 20, 240};

// A block casts a shadow unless the blocks right of it, below it and below-right of it are
// all there to cover it. Column 11 always casts one: the wall cells right of it are present
// in the grid but are no blocks drawn over the shadow. Row 15 always casts one too.
bool CastsShadow(const BlockGrid& grid, int32_t x, int32_t y) {
  if (x == kColumns - 1 || y == kRows - 1) return true;
  return !(grid.At(x + 1, y).Present && grid.At(x, y + 1).Present && grid.At(x + 1, y + 1).Present);
}

// Calls shadow(px, py) at the shadow's place of every block that casts one, rows outer.
template <typename Shadow>
void ForEachBlockShadow(const BlockGrid& grid, Shadow shadow) {
  for (int32_t y = 0; y < kRows; ++y) {
    for (int32_t x = 0; x < kColumns; ++x) {
      if (!grid.At(x, y).Present || !CastsShadow(grid, x, y)) continue;
      shadow(kFieldLeft + kShadowOffset + kCellWidth * x,
             kFieldTop + kShadowOffset + kCellHeight * y);
    }
  }
}

}  // namespace

void DrawBackWall(GameScreen& Screen) {
  draw::DrawKit& kit = Screen.Kit;
  if (Screen.BackWall == kBackWallTile) {
    const int32_t index = Screen.Play.Field.WallTileIndex;
    if (index < 0 || static_cast<size_t>(index) >= kit.Rects.WallTileRects.size()) return;
    for (int32_t k = 0; k < 14; ++k) {
      OpaqueCopy(kit, kit.SpriteSheet, kFieldLeft, kFieldTop + 16 * k,
                 kit.Rects.WallTileRects[index]);
    }
  } else if (Screen.BackWall >= kBackWallFirstPicture && Screen.BackWall <= kBackWallLastPicture) {
    if (Screen.WallSurface == nullptr) return;
    OpaqueCopy(kit, Screen.WallSurface, kFieldLeft, kFieldTop, video::Rect{0, 0, 192, 224});
  }
}

void DrawBallShadow(GameScreen& Screen) {
  draw::DrawKit& kit = Screen.Kit;
  const Ball& ball = Screen.Play.Balls.Balls[0];
  draw::DrawSprite(kit, PixelOf(ball.X) + kShadowOffset, PixelOf(ball.Y) + kShadowOffset,
                   kShadowAlpha, kit.VisualEffect, kit.Rects.BallRects[2], draw::kModeAverage,
                   kit.Shadow && kit.VisualEffect != draw::kVisualEffectNone, false);
}

namespace {

void DrawBlockShadowsOn(GameScreen& screen, screen::Canvas& canvas) {
  draw::DrawKit& kit = screen.Kit;
  if (!kit.Shadow) return;
  const BlockGrid& grid = screen.Play.Field.Grid;
  const video::Rect& face = kit.Rects.BlockRects[0][0];  // the shadow's shape
  if (IsBlend(kit)) {
    // Up to 192 shadows under the one lock of the canvas.
    canvas.BlendFill(kTopWallShadow, 0, draw::kModeAverage);
    canvas.BlendFill(kLeftWallShadow, 0, draw::kModeAverage);
    ForEachBlockShadow(
        grid, [&](int32_t px, int32_t py) { canvas.BlendBlt(px, py, face, draw::kModeAverage); });
    return;
  }
  canvas.Release();
  const uint32_t black = screen::BlackPixel(kit);
  kit.WorkScreen->Fill(kTopWallShadow, black);
  kit.WorkScreen->Fill(kLeftWallShadow, black);
  ForEachBlockShadow(grid, [&](int32_t px, int32_t py) {
    canvas.Sprite(px, py, kShadowAlpha, kit.VisualEffect, face, draw::kModeAverage, true, false);
  });
}

}  // namespace

void DrawBlockShadows(GameScreen& Screen) {
  screen::Canvas canvas(Screen.Kit);
  DrawBlockShadowsOn(Screen, canvas);
}

void DrawBlocks(GameScreen& Screen) {
  draw::DrawKit& kit = Screen.Kit;
  screen::Canvas canvas(kit);
  DrawBlockShadowsOn(Screen, canvas);
  const BlockGrid& grid = Screen.Play.Field.Grid;
  for (int32_t y = 0; y < kRows; ++y) {
    for (int32_t x = 0; x < kColumns; ++x) {
      const BlockCell& cell = grid.At(x, y);
      if (!cell.Present || !screen::HasFace(cell.Kind)) continue;
      canvas.Opaque(kFieldLeft + kCellWidth * x, kFieldTop + kCellHeight * y,
                    kit.Rects.BlockRects[cell.Kind][cell.Flash > 0 ? 1 : 0]);
    }
  }
}

void DrawFieldFrame(GameScreen& Screen) {
  struct FramePiece {
    video::Rect source;
    int32_t x, y;
  };
  static constexpr FramePiece kFrame[] = {
      {{112, 104, 120, 112}, 8, 8},      // top-left corner
      {{120, 104, 128, 112}, 208, 8},    // top-right corner
      {{112, 112, 120, 240}, 8, 16},     // left wall, upper
      {{112, 112, 120, 208}, 8, 144},    // left wall, lower
      {{120, 112, 128, 240}, 208, 16},   // right wall, upper
      {{120, 112, 128, 208}, 208, 144},  // right wall, lower
      {{128, 160, 320, 168}, 16, 8},     // top wall
  };
  screen::Canvas canvas(Screen.Kit);
  for (const FramePiece& piece : kFrame) {
    canvas.Sprite(piece.x, piece.y, 255, draw::kVisualEffectNormal, piece.source, draw::kModeAdd,
                  true, false);
  }
}

}  // namespace pelmora
