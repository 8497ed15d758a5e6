// The moving things of the field: balls, the bar and the shots.
#include <algorithm>

#include "display/vexa_gen_surface.h"
#include "game/screen/game_screen.h"
#include "game/screen/game_screen_copies.h"

namespace pelmora {
namespace {

using screen::IsBlend;

// The red-ball look ends 45 frames before the tech's power does; the guide mark likewise.
constexpr int32_t kTechLookEnds = 45;
constexpr int32_t kWideBarBlinkFrames = 59;
constexpr int32_t kNormalBarEnd = 16;  // end offset of the normal bar, in pixels

struct BallLooks {
  int32_t plain, red;  // indexes into BallRects
};
constexpr BallLooks kMainBall{0, 3};
constexpr BallLooks kExtraBall{1, 4};
constexpr int32_t kGuideMark = 5;

// One ball; with the red ball running, its afterimages along its trail, one more for every
// two steps of power.
void DrawBall(screen::Canvas& canvas, const draw::DrawKit& kit, const PlayState& play, int32_t i,
              const BallLooks& looks) {
  const Ball& ball = play.Balls.Balls[i];
  const int32_t bx = PixelOf(ball.X), by = PixelOf(ball.Y);
  if (play.Tech.RedBallTimer <= kTechLookEnds) {
    canvas.Keyed(bx, by, kit.Rects.BallRects[looks.plain]);
    return;
  }
  const video::Rect& red = kit.Rects.BallRects[looks.red];
  canvas.Keyed(bx, by, red);
  const auto& trail = play.Balls.BallTrail[i];
  const int32_t last = std::min(play.Balls.BallPower / 2, kTrailLength - 1);
  for (int32_t k = 0; k <= last; ++k) {
    canvas.Sprite(trail[k].x, trail[k].y, static_cast<uint8_t>(200 - 40 * k), kit.VisualEffect, red,
                  draw::kModeAdd, true, true);
  }
}

// The bar's pieces around x: the left end at x - c, the right end at x + c, and the middle
// pieces every 8 pixels in between, as far as the bar's half width reaches.
template <typename Piece>
void ForEachBarPiece(const draw::DrawKit& kit, int32_t x, int32_t c, int32_t halfWidth,
                     Piece piece) {
  piece(x - c, kit.Rects.BarRects[0]);
  piece(x + c, kit.Rects.BarRects[2]);
  for (int32_t m = 1 - halfWidth; m <= halfWidth - 1; ++m) piece(x + 8 * m, kit.Rects.BarRects[1]);
}

}  // namespace

void DrawBallsAndBar(GameScreen& Screen) {
  draw::DrawKit& kit = Screen.Kit;
  const PlayState& play = Screen.Play;
  screen::Canvas canvas(kit);
  DrawBall(canvas, kit, play, 0, kMainBall);
  if (play.Tech.GuideTimer > kTechLookEnds) {
    const Ball& ball = play.Balls.Balls[0];
    canvas.Keyed(PixelOf(ball.X), PixelOf(ball.Y), kit.Rects.BallRects[kGuideMark]);
  }
  for (int32_t i = 1; i < kBallCount; ++i) DrawBall(canvas, kit, play, i, kExtraBall);

  // During the wide bar's last frames its ends jump between the normal and the wide place
  // every two frames; the middle pieces always follow the half width.
  const BarState& bar = play.Bar;
  const int32_t x = PixelOf(bar.BarX), y = PixelOf(bar.BarY);
  const int32_t wide = play.Tech.WideBarTimer;
  const bool blinkIn = wide >= 1 && wide <= kWideBarBlinkFrames && (wide % 4 == 0 || wide % 4 == 1);
  const int32_t c = blinkIn ? kNormalBarEnd : 8 * bar.BarHalfWidth;

  if (kit.Shadow) {
    const video::Rect shadow{x - c + 4, y + 4, x + c + 12, y + 8};
    if (IsBlend(kit)) {
      canvas.BlendFill(shadow, 0, draw::kModeAverage);
    } else if (kit.VisualEffect == draw::kVisualEffectNormal) {
      canvas.Release();
      kit.WorkScreen->Fill(shadow, screen::BlackPixel(kit));
    }
  }
  if (IsBlend(kit)) {
    for (int32_t k = 0; k < kTrailLength; ++k) {
      const PixelPoint& at = bar.BarTrail[k];
      const auto alpha = static_cast<uint8_t>(150 - 30 * k);
      ForEachBarPiece(kit, at.x, c, bar.BarHalfWidth, [&](int32_t px, const video::Rect& src) {
        canvas.Sprite(px, at.y, alpha, draw::kVisualEffectBlend, src, draw::kModeAdd, true, true);
      });
    }
  }
  ForEachBarPiece(kit, x, c, bar.BarHalfWidth,
                  [&](int32_t px, const video::Rect& src) { canvas.Keyed(px, y, src); });
}

void DrawShots(GameScreen& Screen) {
  draw::DrawKit& kit = Screen.Kit;
  static constexpr video::Rect kShot{152, 24, 154, 32};
  screen::Canvas canvas(kit);
  for (const Shot& shot : Screen.Play.Tech.Shots) {
    if (shot.y == 240) continue;
    canvas.Sprite(shot.x, shot.y, 128, kit.VisualEffect, kShot, draw::kModeAdd, true, false);
  }
}

}  // namespace pelmora
