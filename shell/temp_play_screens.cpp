// The title, serve and play screens as they stand until the menus and the game screen
// arrive: a click on the title starts the first stage of the first theme; the ball waits on
// the bar until a click launches it; a lost ball or a cleared stage starts the stage again;
// Escape goes back to the title (and quits from there). The field is drawn plainly.
#include <cmath>
#include <exception>
#include <string>

#include "display/vexa_gen_surface.h"
#include "display/vexa_surface.h"
#include "game/ball_collision.h"
#include "game/balls.h"
#include "game/block_grid.h"
#include "game/pieces.h"
#include "platform/app/application.h"
#include "shell/main.h"

namespace pelmora {

namespace {

constexpr int32_t kWorkWidth = 320;
constexpr int32_t kWorkHeight = 240;

// Positions are held in hundredths of a pixel. In the default rounding mode a half goes to the
// even pixel: 250 gives 2 and 350 gives 4.
int32_t Pixels(int32_t hundredths) {
  return static_cast<int32_t>(std::nearbyint(hundredths / 100.0));
}

}  // namespace

PlayTuning TForm1::Tuning() const {
  PlayTuning tuning;
  tuning.Friction = Settings.Friction;
  tuning.Slider = Settings.Slider;
  tuning.BallSpeed = Settings.BallSpeed;
  tuning.DrawNum = Settings.DrawNum;
  return tuning;
}

void TForm1::TitleScreen() {
  const video::Rect& tile = draw::kBackdropTileRect;
  const int32_t step = tile.right - tile.left;
  // The backdrop moves one pixel every two frames and starts over after one tile width, where the
  // pattern looks the same. The loops below start one tile outside the screen to fill the strip
  // the shift opens at the top and left.
  const int32_t scroll = (Frame.ScreenFrame++ / 2) % step;
  for (int32_t y = -step; y < kWorkHeight; y += step)
    for (int32_t x = -step; x < kWorkWidth; x += step)
      draw::DrawSprite(Kit, x + scroll, y + scroll, 255, Settings.VisualEffect, tile,
                       draw::kModeAdd, true, false);
  draw::DrawSprite(Kit, 112, 8, 255, Settings.VisualEffect, draw::kTitleLogoRect, draw::kModeAdd,
                   true, false);
  if (Themes.LastThemeIndex >= 0) draw::DrawText(Kit, "Click: play", 14, 24, 255);
  draw::DrawText(Kit, "Escape: quit", 14, 26, 255);
  if (Input.LeftButtonDown && Themes.LastThemeIndex >= 0) {
    Input.LeftButtonDown = false;
    PlaySE(seEnter, Input.MousePos.x);
    // The first theme, from its first stage.
    try {
      // Loading comes before the mode, stage and screen are changed, so a failure leaves them as
      // they were.
      LoadStageSet(Startup.AppDir, Themes.ThemeList[0].FileName, Themes.StageSet);
    } catch (const std::exception&) {
      return;  // listed at start-up but gone since: stay on the title
    }
    Themes.CurrentTheme = 0;
    Flow.GameMode = Normal;
    Flow.CurrentStage = 0;
    BeginStage();
    SelectBgm();
    Frame.ScreenFrame = 0;
    Frame.ScreenState = ScreenServe;
    return;
  }
  if (Input.EscapeRequested) {
    Input.EscapeRequested = false;
    App().Terminate();
  }
}

// Rebuilds the play state for Flow.CurrentStage, which the caller sets first. The bar's last mouse
// x takes the present pointer, so no older position carries over into the stage.
void TForm1::BeginStage() {
  LayoutStage(Play, Themes.StageSet.Stages(Flow.CurrentStage), Flow.CurrentStage);
  ResetPlay(Play);
  Play.Bar.LastMouseX = Input.MousePos.x;
  SelectBackWall();
}

void TForm1::ServeScreen() {
  Frame.ScreenFrame = (Frame.ScreenFrame + 1) % 256;
  MoveBarAndBalls(Play, Tuning(), *this, Input.MousePos);
  Ball& ball = Play.Balls.Balls[0];
  // Set after MoveBarAndBalls so that, whatever that did to the ball, it sits 2 pixels right of
  // the bar's x when drawn and launched.
  ball.X = Play.Bar.BarX + 200;
  DrawPlainField();
  if (Input.LeftButtonDown) {
    Input.LeftButtonDown = false;
    PlaySE(seReflect, ball.X / 100);
    Frame.ScreenFrame = 0;
    // For Friction 0 to 100 the launch speed lies between the bar's and the ball's own. With
    // Friction 30, barSpeed 400 and VX 0 it is 400 - 0.30 * 400 = 280; 0 gives the bar's speed,
    // 100 keeps VX.
    const int32_t barSpeed = Play.Bar.BarSpeed;
    ball.VX = barSpeed - static_cast<int32_t>(
                             std::nearbyint(Settings.Friction / 100.0 * (barSpeed - ball.VX)));
    // Y grows downwards, so a negative speed sends the ball up.
    ball.VY = -Settings.BallSpeed;
    Frame.ScreenState = ScreenPlay;
  }
  if (Input.EscapeRequested) {
    Input.EscapeRequested = false;
    PlaySE(seBack, Input.MousePos.x);
    Frame.ScreenState = ScreenToTitle;
  }
}

// Drawing follows all the updates and the restart test follows the drawing, so the frame that
// loses the ball or clears the stage still shows its own field. Only ball 0 reaching y 230 counts
// as a loss.
void TForm1::PlayScreen() {
  const PlayTuning tuning = Tuning();
  BounceBallsOnBar(Play, tuning, *this);
  MoveBarAndBalls(Play, tuning, *this, Input.MousePos);
  CollideBallsWithBlocks(Play, tuning, *this);
  UpdateCellTimers(Play, tuning, *this);
  UpdatePieces(Play, tuning);
  ParkLostBalls(Play);
  DrawPlainField();
  // For now a lost ball or a cleared stage simply starts the stage again.
  if (Play.Balls.Balls[0].Y >= 23000 || Play.Field.BlocksLeft == 0) {
    BeginStage();
    Frame.ScreenFrame = 0;
    Frame.ScreenState = ScreenServe;
  }
  if (Input.EscapeRequested) {
    Input.EscapeRequested = false;
    PlaySE(seBack, Input.MousePos.x);
    Frame.ScreenState = ScreenToTitle;
  }
}

// The field without shadows or effects: back wall, blocks, balls, bar and the frame.
void TForm1::DrawPlainField() {
  const draw::SpriteRects& rects = Kit.Rects;
  const uint32_t opaque = video::kBltFastWait;
  const uint32_t keyed = video::kBltFastWait | video::kBltFastSrcColorKey;
  // Wall 1 is one tile strip repeated 14 times at 16 pixels, 224 in all; the mask keeps its index
  // in 0 to 7. Walls 2 to 19 come from WallSurface_, and other values draw no wall.
  if (Settings.BackWall == 1) {
    for (int32_t k = 0; k < 14; ++k)
      WorkScreen_->BltFast(SpriteSheet_.get(), 16, 16 + 16 * k,
                           rects.WallTileRects[Play.Field.WallTileIndex & 7], opaque);
  } else if (Settings.BackWall >= 2 && Settings.BackWall <= 19) {
    WorkScreen_->BltFast(WallSurface_.get(), 16, 16, video::Rect{0, 0, 192, 224}, opaque);
  }
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 12; ++x) {
      const BlockCell& cell = Play.Field.Grid.At(x, y);
      // Kind indexes BlockRects, so a value outside the table is skipped before it is used.
      if (!cell.Present || cell.Kind < 0 || cell.Kind >= draw::kBlockKinds) continue;
      WorkScreen_->BltFast(SpriteSheet_.get(), 16 + 16 * x, 16 + 8 * y,
                           rects.BlockRects[cell.Kind][cell.Flash > 0 ? 1 : 0], opaque);
    }
  for (int32_t i = 0; i < kBallCount; ++i) {
    const Ball& ball = Play.Balls.Balls[i];
    WorkScreen_->BltFast(SpriteSheet_.get(), Pixels(ball.X), Pixels(ball.Y),
                         rects.BallRects[i == 0 ? 0 : 1], keyed);
  }
  const int32_t barX = Pixels(Play.Bar.BarX);
  const int32_t barY = Pixels(Play.Bar.BarY);
  const int32_t half = Play.Bar.BarHalfWidth;
  WorkScreen_->BltFast(SpriteSheet_.get(), barX - 8 * half, barY, rects.BarRects[0], keyed);
  WorkScreen_->BltFast(SpriteSheet_.get(), barX + 8 * half, barY, rects.BarRects[2], keyed);
  // Middle pieces fill the gap between the ends: with half 2 the ends are at -16 and 16 and the
  // middles at -8, 0 and 8.
  for (int32_t m = 1 - half; m <= half - 1; ++m)
    WorkScreen_->BltFast(SpriteSheet_.get(), barX + 8 * m, barY, rects.BarRects[1], keyed);
  struct FramePiece {
    video::Rect source;
    int32_t x, y;
  };
  // Each side is two pieces, 128 and 96 pixels high: from 16 to 144, then on to 240, the bottom of
  // the screen.
  constexpr FramePiece kFrame[] = {
      {{112, 104, 120, 112}, 8, 8},    {{120, 104, 128, 112}, 208, 8},
      {{112, 112, 120, 240}, 8, 16},   {{112, 112, 120, 208}, 8, 144},
      {{120, 112, 128, 240}, 208, 16}, {{120, 112, 128, 208}, 208, 144},
      {{128, 160, 320, 168}, 16, 8},
  };
  for (const FramePiece& piece : kFrame)
    draw::DrawSprite(Kit, piece.x, piece.y, 255, draw::kVisualEffectNormal, piece.source,
                     draw::kModeAdd, true, false);
  draw::DrawText(Kit, "Score", 28, 2, 255);
  draw::DrawTextRight(Kit, std::to_string(Play.Score.Score), 38, 3, 255);
  draw::DrawText(Kit, "Stage", 28, 5, 255);
  draw::DrawTextRight(Kit, std::to_string(Flow.CurrentStage + 1), 38, 6, 255);
}

}  // namespace pelmora
