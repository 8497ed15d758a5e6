// The stage start: ball, bar and blocks fade in over the back wall with the stage's number,
// then the ball waits on the bar.
#include <algorithm>
#include <string>

#include "game/rounding.h"
#include "game/screen/game_screen.h"
#include "game/stage_layout.h"
#include "shell/main.h"

namespace pelmora {

namespace {

// The last fade frame has alpha 4 * 63 = 252, just short of opaque; the serve screen then draws
// the field normally.
constexpr int32_t kFadeFrames = 63;

}  // namespace

void TForm1::StageStartScreen() {
  Frame.ScreenFrame += 1;
  Play.Bar.LastMouseX = Input.MousePos.x;  // the bar must not jump when play begins

  GameScreen screen = MakeGameScreen();
  DrawBackWall(screen);
  // The cap keeps the cast from wrapping: a counter of 64 would give 256, which becomes 0 in a
  // uint8_t.
  const uint8_t alpha = static_cast<uint8_t>(std::min(4 * Frame.ScreenFrame, 255));
  const int32_t effect = Settings.VisualEffect;
  const draw::SpriteRects& rects = Kit.Rects;
  auto fade = [&](int32_t x, int32_t y, const video::Rect& rect) {
    draw::DrawSprite(Kit, x, y, alpha, effect, rect, draw::kModeAdd, true, true);
  };

  const Ball& ball = Play.Balls.Balls[0];
  fade(PixelOf(ball.X), PixelOf(ball.Y), rects.BallRects[0]);
  const BarState& bar = Play.Bar;
  const int32_t x = PixelOf(bar.BarX);
  const int32_t y = PixelOf(bar.BarY);
  // The half width counts pieces of 8 pixels. With 2, the ends lie at x - 16 and x + 16 and the
  // loop fills x - 8, x and x + 8.
  const int32_t half = bar.BarHalfWidth;
  fade(x - 8 * half, y, rects.BarRects[0]);
  for (int32_t m = 1 - half; m <= half - 1; ++m) fade(x + 8 * m, y, rects.BarRects[1]);
  fade(x + 8 * half, y, rects.BarRects[2]);
  for (int32_t row = 0; row < kStageRows; ++row) {
    for (int32_t col = 0; col < kStageColumns; ++col) {
      const BlockCell& cell = Play.Field.Grid.At(col, row);
      // The kind indexes BlockRects below, so a value outside the table must be skipped.
      if (!cell.Present || cell.Kind < 0 || cell.Kind >= draw::kBlockKinds) continue;
      fade(16 + 16 * col, 16 + 8 * row, rects.BlockRects[static_cast<size_t>(cell.Kind)][0]);
    }
  }
  DrawFieldFrame(screen);
  DrawStatusPanel(screen);

  draw::DrawShadowBox(Kit, 3, 10, 25, 13);
  draw::DrawText(Kit, "Stage : " + std::to_string(Flow.CurrentStage + 1) + " Start !!", 4, 11, 255);

  // The counter goes up before drawing, so a start from 0 shows 63 frames, the last of them this
  // one; the serve screen takes over on the next.
  if (Frame.ScreenFrame >= kFadeFrames) {
    Frame.ScreenState = ScreenServe;
    Frame.ScreenFrame = 0;
  }
}

}  // namespace pelmora
