// A game screen over a painted sprite sheet (5-6-5): every picture the game screen cuts from
// the sheet is one flat colour that names it, with one key-coloured pixel at (1, 1), so a
// pixel of the work screen tells which picture landed there and how it was drawn. The state
// of play is an empty stage with its walls and the serve positions.
#pragma once

#include <array>
#include <cstdint>

#include "blend/AlphaLib16.h"
#include "game/balls.h"
#include "game/block_grid.h"
#include "game/play_state.h"
#include "game/screen/game_screen.h"
#include "game/stage_layout.h"
#include "tests/blend/pixel_buffer.h"
#include "tests/draw/draw_rig.h"

namespace pelmora::testing {

using draw::testing::kBackground;

// Inks of the painted pictures.
constexpr uint16_t BlockInk(int32_t kind, int32_t look) {
  return static_cast<uint16_t>(0x4000 + 2 * kind + look);
}
constexpr uint16_t kShadowInk = BlockInk(0, 0);
constexpr uint16_t BallInk(int32_t n) {
  return static_cast<uint16_t>(0x4100 + n);
}
constexpr uint16_t BarInk(int32_t n) {
  return static_cast<uint16_t>(0x4200 + n);
}
constexpr uint16_t TechIconInk(int32_t n) {
  return static_cast<uint16_t>(0x4300 + n);
}
constexpr uint16_t WallTileInk(int32_t n) {
  return static_cast<uint16_t>(0x4400 + n);
}
constexpr uint16_t EffectHighInk(int32_t n) {
  return static_cast<uint16_t>(0x4500 + n);
}
constexpr uint16_t EffectLowInk(int32_t n) {
  return static_cast<uint16_t>(0x4600 + n);
}
constexpr uint16_t SmallDigitInk(int32_t n) {
  return static_cast<uint16_t>(0x4700 + n);
}
constexpr uint16_t kWallPictureInk = 0x4800;
constexpr uint16_t kShotInk = 0x4900;

class PaintedRig : public draw::testing::DrawRig {
 public:
  PaintedRig() : wall(Make(192, 224, kWallPictureInk)) {
    const draw::SpriteRects& r = kit.Rects;
    for (int32_t k = 0; k < draw::kBlockKinds; ++k) {
      for (int32_t v = 0; v < draw::kBlockLooks; ++v) Paint(r.BlockRects[k][v], BlockInk(k, v));
    }
    for (int32_t n = 0; n < 6; ++n) Paint(r.BallRects[n], BallInk(n));
    for (int32_t n = 0; n < 3; ++n) Paint(r.BarRects[n], BarInk(n));
    for (int32_t n = 0; n < kTechCount; ++n) Paint(r.TechIconRects[n], TechIconInk(n));
    for (int32_t n = 0; n < 8; ++n) Paint(r.WallTileRects[n], WallTileInk(n));
    for (int32_t n = 0; n < 11; ++n) {
      Paint(r.EffectRectsHigh[n], EffectHighInk(n));
      Paint(r.EffectRectsLow[n], EffectLowInk(n));
    }
    for (int32_t n = 0; n < 10; ++n) Paint(r.SmallDigitRects[n], SmallDigitInk(n));
    Paint({152, 24, 154, 32}, kShotInk);
    // An empty stage inside its walls, ball and bar in their serve places.
    const std::array<uint8_t, kStageLayoutBytes> empty{};
    LayoutStage(play, empty.data(), 0);
    ResetPlay(play);
    screen.BackWall = kBackWallNone;
  }

  uint16_t At(int32_t x, int32_t y) { return static_cast<uint16_t>(work.GetPixel(x, y)); }
  void ClearScreen() { work.Fill({0, 0, 320, 240}, kBackground); }

  display::TVexaSurface& wall;
  PlayState play;
  GameScreen screen{kit, &wall, play};
};

// What the blender makes of one screen pixel under one source pixel: with a strength (the
// sprite routine's UseAlpha) or without.
inline uint16_t Blended(uint16_t screen, uint16_t source, uint8_t mode, int alpha = -1) {
  blend::testing::PixelBuffer dest(2, 1, blend::testing::kGreen565, screen),
      src(2, 1, blend::testing::kGreen565, source);
  blend::Talpha16 blender;
  blender.DetectPixelFormat(dest.desc);
  if (alpha < 0) {
    blender.BlendBltLocked(dest.desc, 0, 0, src.desc, {0, 0, 2, 1}, mode);
  } else {
    blender.AlphaBltLocked(dest.desc, 0, 0, src.desc, {0, 0, 2, 1}, static_cast<uint8_t>(alpha),
                           mode);
  }
  return dest.At(0, 0);
}

inline uint16_t Averaged(uint16_t screen, uint16_t source) {
  return Blended(screen, source, draw::kModeAverage);
}

}  // namespace pelmora::testing
