// The short-lived effects over the field and the panel: what is left of broken blocks (their
// fragments, the hit and burst frames and the points), "You Got Tech !", the selected tech
// beside the bar and the hit display.
#include <algorithm>
#include <charconv>

#include "blend/AlphaLib16.h"
#include "display/vexa_gen_surface.h"
#include "draw/cell_grid.h"
#include "game/screen/game_screen.h"
#include "game/screen/game_screen_copies.h"
#include "game/tech_use.h"

namespace pelmora {
namespace {

using screen::IsBlend;

// num / den rounded to the nearest integer, halves to the even one, exactly (den > 0).
int32_t NearestRatio(int64_t num, int64_t den) {
  int64_t q = num / den, r = num % den;
  if (r < 0) {  // floor division
    q -= 1;
    r += den;
  }
  if (2 * r > den || (2 * r == den && (q & 1) != 0)) ++q;
  return static_cast<int32_t>(q);
}

bool InGrid(int32_t x, int32_t y) {
  return x >= BlockGrid::kFirstColumn && x <= BlockGrid::kLastColumn && y >= BlockGrid::kFirstRow &&
         y <= BlockGrid::kLastRow;
}

// The broken block flies apart in eight 4x4 fragments of its face: they spread sideways and
// up and down, drift with the speed of what hit it and fall.
void DrawFragments(screen::Canvas& canvas, const draw::DrawKit& kit, const Piece& piece, int32_t px,
                   int32_t py) {
  const int32_t t = piece.Timer;
  const int32_t s = t / 4, h = s / 2;
  const int32_t dx = NearestRatio(int64_t{s} * piece.VX, 100);
  // s * VY / 100 + 0.65 * s * s, in hundredths.
  const int32_t dy = NearestRatio(int64_t{s} * piece.VY + int64_t{65} * s * s, 100);
  const int32_t spread[4] = {-s, -h, h, s};
  const int32_t rise[4] = {s, h, h, s};
  const bool visible =
      IsBlend(kit) || (kit.VisualEffect == draw::kVisualEffectNormal && t % 2 == 0);
  const auto alpha = static_cast<uint8_t>(255 - 8 * t);
  const video::Rect& face = kit.Rects.BlockRects[piece.Kind][0];
  for (int32_t half = 0; half < 2; ++half) {
    for (int32_t j = 0; j < 4; ++j) {
      const video::Rect src{face.left + 4 * j, face.top + 4 * half, face.left + 4 * j + 4,
                            face.top + 4 * half + 4};
      const int32_t x = px + 4 * j + dx + spread[j];
      const int32_t y = half == 0 ? py + dy - rise[j] : py + 4 + dy + rise[j];
      canvas.Sprite(x, y, alpha, kit.VisualEffect, src, draw::kModeAdd, visible, true);
    }
  }
}

// What is left of a broken block at its age: fragments for 30 frames, and for 10 frames the
// burst of an overkill over the block and the hit frame where the ball was. The cell keeps
// the hits it fell to: negative after an overkill, -100 after a blast, which shows no frames.
void DrawBreak(screen::Canvas& canvas, const draw::DrawKit& kit, const BlockGrid& grid,
               const Piece& piece) {
  const int32_t t = piece.Timer;
  const int32_t px = 16 + 16 * piece.CellX, py = 16 + 8 * piece.CellY;
  if (t < 31 && screen::HasFace(piece.Kind)) DrawFragments(canvas, kit, piece, px, py);
  if (t >= 11) return;
  const bool visible = kit.VisualEffect != draw::kVisualEffectNone;
  const int32_t hits = grid.At(piece.CellX, piece.CellY).Hits;
  if (hits >= -50 && hits < 0) {
    canvas.Sprite(px, py - 4, 128, kit.VisualEffect, kit.Rects.EffectRectsHigh[t], draw::kModeAdd,
                  visible, false);
  }
  if (hits > -50) {
    canvas.Sprite(piece.EffectX, piece.EffectY, 128, kit.VisualEffect, kit.Rects.EffectRectsLow[t],
                  draw::kModeAdd, visible, false);
  }
}

// The points of a piece, right to left from the block's right edge.
void DrawPieceScoreOn(screen::Canvas& canvas, const draw::DrawKit& kit, const Piece& piece) {
  if (piece.Points < 0) return;
  const int32_t t = piece.Timer;
  // From frame 52 on the digits sink into the block's top edge, gone by frame 60.
  const int32_t sunk = std::max(t - 52, 0);
  const int32_t rows = 8 - sunk;
  if (rows <= 0) return;
  const int32_t y = 8 + 8 * piece.CellY + sunk;
  char digits[12];
  const char* end = std::to_chars(digits, digits + sizeof digits, piece.Points).ptr;
  int32_t x = 32 + 16 * piece.CellX;
  for (const char* d = end; d != digits;) {
    x -= 4;
    const video::Rect& digit = kit.Rects.SmallDigitRects[*--d - '0'];
    canvas.Keyed(x, y, {digit.left, digit.top, digit.right, digit.top + rows});
  }
}

// A gauge value in 4x5 digits, right to left from x 96.
void DrawGaugeNumberOn(screen::Canvas& canvas, int32_t value) {
  if (value < 0) return;
  char digits[12];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  int32_t x = 96;
  for (const char* d = end; d != digits;) {
    x -= 4;
    const int32_t n = *--d - '0';
    canvas.Keyed(x, 47, {88 + 4 * n, 88, 92 + 4 * n, 93});
  }
}

void DrawPieces(GameScreen& screen) {
  draw::DrawKit& kit = screen.Kit;
  const BlockGrid& grid = screen.Play.Field.Grid;
  const int32_t last = std::clamp(screen.DrawNum, 0, kPieceSlots - 1);
  screen::Canvas canvas(kit);
  for (int32_t slot = 0; slot <= last; ++slot) {
    const Piece& piece = screen.Play.Score.Pieces[slot];
    if (piece.Timer <= 0 || !InGrid(piece.CellX, piece.CellY)) continue;
    DrawBreak(canvas, kit, grid, piece);
    if (screen.DrawScore) DrawPieceScoreOn(canvas, kit, piece);
  }
}

// The icon of the tech just gained shrinks from 30x30 to its own 16x16 over the first frames,
// under the text fading out.
void DrawGotTech(GameScreen& screen) {
  draw::DrawKit& kit = screen.Kit;
  Techs& tech = screen.Play.Tech;
  const int32_t g = StepGotTechTimer(tech);
  if (g == 0) return;
  screen::Canvas canvas(kit);
  const int32_t index = tech.GotTechIndex;
  if (index >= 0 && index < kTechCount) {
    const video::Rect& icon = kit.Rects.TechIconRects[index];
    if (g < 30) {
      // ((60 - G) / 30 - 1) * 8 = 4 (30 - G) / 15
      const int32_t z = NearestRatio(int64_t{4} * (30 - g), 15);
      kit.WorkScreen->Blt(kit.SpriteSheet, {104 - z, 152 - z, 120 + z, 168 + z}, icon,
                          video::kBltWait | video::kBltKeySrc, kit.BltFx);
    } else {
      canvas.Keyed(104, 152, icon);
    }
  }
  // The text as DrawText draws it, its letters added onto the field with its strength.
  static constexpr char kText[] = "You Got Tech !";
  const auto alpha = static_cast<uint8_t>(255 - 3 * g);
  for (size_t i = 0; i + 1 < sizeof kText; ++i) {
    const auto c = static_cast<unsigned char>(kText[i]);
    if (c < 32 || c > 127) continue;
    canvas.Sprite(draw::CellPixel(7 + static_cast<int64_t>(i)), draw::CellPixel(22), alpha,
                  kit.VisualEffect, kit.Rects.FontRects[c - 32], draw::kModeAdd, true, true);
  }
}

// The tech a click would use, 4 pixels right of the bar, for 179 frames after it was chosen
// and as long as it is in stock.
void DrawSelectedTech(GameScreen& screen) {
  draw::DrawKit& kit = screen.Kit;
  Techs& tech = screen.Play.Tech;
  if (!StepSelectedTechTimer(tech)) return;
  const int32_t selected = tech.SelectedTech;
  const BarState& bar = screen.Play.Bar;
  screen::KeyedCopy(kit, PixelOf(bar.BarX) + 8 * bar.BarHalfWidth + 12, 220,
                    kit.Rects.TechIconRects[selected]);
}

// The chain count while a chain runs, with the gauge the last break fed and, under the
// double gauge tech, a blinking mark beside that gauge in the panel.
void DrawHitDisplay(GameScreen& screen) {
  draw::DrawKit& kit = screen.Kit;
  const PlayState& play = screen.Play;
  const int32_t hitTimer = play.Score.HitTimer;
  if (hitTimer <= 0) return;
  if (IsBlend(kit)) {
    kit.Blender->BlendBlt(*kit.WorkScreen, 36, 44, *kit.SpriteSheet, {136, 168, 200, 192},
                          draw::kModeAverage);
  }
  draw::DrawNumber(kit, play.Score.HitCount, 8, 6, static_cast<float>(40 - hitTimer) / 20.0f);
  screen::Canvas canvas(kit);
  canvas.Keyed(64, 56, {40, 64, 72, 72});  // "HITS"
  const int32_t g = play.Score.LastGaugeIndex;
  if (g < 0 || g >= kTechCount) return;
  const int32_t gauge = play.Tech.TechGauge[g];
  DrawGaugeNumberOn(canvas, gauge);
  canvas.Keyed(68, 50, {108, 76, 128, 77});
  if (gauge > 0) canvas.Keyed(68, 47, {108, 48 + 4 * g, 108 + std::min(gauge, 20), 52 + 4 * g});
  if (play.Tech.DoubleGaugeHit == 1) {
    const int32_t f = screen.ScreenFrame & 1;
    canvas.Keyed(272, 120 + 16 * g, {48 * f, 72, 48 * f + 48, 80});
  }
}

}  // namespace

void DrawPieceScore(GameScreen& Screen, const Piece& piece) {
  screen::Canvas canvas(Screen.Kit);
  DrawPieceScoreOn(canvas, Screen.Kit, piece);
}

void DrawGaugeNumber(GameScreen& Screen, int32_t Value) {
  screen::Canvas canvas(Screen.Kit);
  DrawGaugeNumberOn(canvas, Value);
}

void DrawEffects(GameScreen& Screen) {
  DrawPieces(Screen);
  DrawGotTech(Screen);
  DrawSelectedTech(Screen);
  DrawHitDisplay(Screen);
}

}  // namespace pelmora
