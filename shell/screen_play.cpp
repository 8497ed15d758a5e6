// The serve and play screens. Until the flow screens arrive, a lost ball or a cleared stage
// starts the stage again and Escape goes back to the title.
#include <cmath>
#include <exception>
#include <string>

#include "display/vexa_gen_surface.h"
#include "display/vexa_surface.h"
#include "game/ball_collision.h"
#include "game/balls.h"
#include "game/block_grid.h"
#include "game/game_screen.h"
#include "game/pieces.h"
#include "game/play_frame.h"
#include "game/rounding.h"
#include "game/tech_use.h"
#include "platform/app/application.h"
#include "shell/main.h"

namespace pelmora {

PlayTuning TForm1::Tuning() const {
  PlayTuning tuning;
  tuning.Friction = Settings.Friction;
  tuning.Slider = Settings.Slider;
  tuning.BallSpeed = Settings.BallSpeed;
  tuning.DrawNum = Settings.DrawNum;
  return tuning;
}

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
  ball.X = Play.Bar.BarX + 200;
  GameScreen screen = MakeGameScreen();
  DrawBackWall(screen);
  DrawBallShadow(screen);
  DrawBlocks(screen);
  DrawBallsAndBar(screen);
  DrawFieldFrame(screen);
  DrawStatusPanel(screen);
  DrawEffects(screen);
  if (Input.LeftButtonDown) {
    Input.LeftButtonDown = false;
    PlaySE(seReflect, PixelOf(ball.X));
    Frame.ScreenFrame = 0;
    const int32_t barSpeed = Play.Bar.BarSpeed;
    ball.VX = barSpeed - Nearest(Settings.Friction / 100.0 * (barSpeed - ball.VX));
    ball.VY = -Settings.BallSpeed;
    Frame.ScreenState = ScreenPlay;
  }
  CycleSelectedTech(Play, Input, *this);
  if (Input.EscapeRequested) {
    Input.EscapeRequested = false;
    PlaySE(seBack, Input.MousePos.x);
    Frame.ScreenState = ScreenToTitle;
  }
}

void TForm1::PlayScreen() {
  GameScreen screen = MakeGameScreen();
  PlayFrame(Play, Tuning(), Input, *this, screen, Flow.GameMode, Frame.ScreenFrame);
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

// What the game screen's drawing reads besides the state of play, as the settings and the
// game stand this frame.
GameScreen TForm1::MakeGameScreen() {
  Kit.VisualEffect = Settings.VisualEffect;
  Kit.Shadow = Settings.Shadow;
  GameScreen screen(Kit, WallSurface_.get(), Play);
  screen.BackWall = Settings.BackWall;
  screen.DrawScore = Settings.DrawScore;
  screen.DrawNum = Settings.DrawNum;
  screen.ScreenFrame = Frame.ScreenFrame;
  screen.Panel.GameMode = Flow.GameMode;
  screen.Panel.Lives = Flow.Lives;
  screen.Panel.CurrentStage = Flow.CurrentStage;
  return screen;
}

}  // namespace pelmora
