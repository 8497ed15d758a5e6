// The serve and play screens, the checks that end a play frame, and the frozen field the flow
// screens show behind their panels.
#include <algorithm>

#include "display/vexa_gen_surface.h"
#include "display/vexa_surface.h"
#include "game/balls.h"
#include "game/block_grid.h"
#include "game/rounding.h"
#include "game/screen/game_frame.h"
#include "game/screen/game_screen.h"
#include "game/tech_use.h"
#include "shell/main.h"

namespace pelmora {

namespace {

// The records of a stage are kept for stages 0..15.
int32_t RecordIndex(int32_t stage) {
  return std::clamp(stage, 0, kStageRecords - 1);
}

// A stage-select result beats the stage's best score with a higher score, then a shorter
// time, then a longer hit chain.
bool BeatsScoreRecord(const ScoreState& s, const StageRecord& record) {
  if (s.Score != record.Score) return s.Score > record.Score;
  if (s.ElapsedMs != record.TimeMs) return s.ElapsedMs < record.TimeMs;
  return s.MaxHit > record.MaxHit;
}

// ... and the stage's best time with a shorter time, then a higher score, then a longer chain.
bool BeatsTimeRecord(const ScoreState& s, const StageRecord& record) {
  if (s.ElapsedMs != record.TimeMs) return s.ElapsedMs < record.TimeMs;
  if (s.Score != record.Score) return s.Score > record.Score;
  return s.MaxHit > record.MaxHit;
}

}  // namespace

void TForm1::EnterPause(uint8_t from) {
  Input.EscapeRequested = false;
  Frame.ScreenState = ScreenPause;
  Frame.PauseReturnScreen = from;
  PlaySE(sePause, Input.MousePos.x);
  Frame.ScreenFrame = 0;
}

PlayTuning TForm1::Tuning() const {
  PlayTuning tuning;
  tuning.Friction = Settings.Friction;
  tuning.Slider = Settings.Slider;
  tuning.BallSpeed = Settings.BallSpeed;
  tuning.DrawNum = Settings.DrawNum;
  return tuning;
}

void TForm1::LayOutCurrentStage() {
  LayoutStage(Play, Themes.StageSet.Stages(Flow.CurrentStage), Flow.CurrentStage);
}

int32_t TForm1::LastStageOfTheme() const {
  if (Themes.CurrentTheme >= 0 && Themes.CurrentTheme <= Themes.LastThemeIndex)
    return Themes.ThemeList[Themes.CurrentTheme].LastStage;
  return Themes.StageSet.LastStage();
}

void TForm1::ServeScreen() {
  Frame.ScreenFrame = (Frame.ScreenFrame + 1) % 256;
  MoveBarAndBalls(Play, Tuning(), *this, Input.MousePos);
  Ball& ball = Play.Balls.Balls[0];
  ball.X = Play.Bar.BarX + 200;  // rides on the bar, 2 pixels right of its reference point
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
    ball.VX = BarReboundVX(Settings.Friction, barSpeed, ball.VX);
    ball.VY = -Settings.BallSpeed;
    Frame.ScreenState = ScreenPlay;
  }
  CycleSelectedTech(Play, Input, *this);
  if (Input.EscapeRequested) EnterPause(ScreenServe);
}

void TForm1::PlayScreen() {
  GameScreen screen = MakeGameScreen();
  PlayFrame(Play, Tuning(), Input, *this, screen, Flow.GameMode, Frame.ScreenFrame);
  if (InsidePlayFrame) InsidePlayFrame();
  CheckEndOfPlay();
}

// All three checks run every frame; when more than one applies the last one wins, so a stage
// cleared in the frame the ball is lost still costs the ball but goes on to the stage clear.
void TForm1::CheckEndOfPlay() {
  if (Play.Balls.Balls[0].Y >= kLossY) {
    if (Flow.Lives > 0) {
      Flow.Lives -= 1;
      Frame.ScreenState = ScreenMiss;
    } else {
      Frame.ScreenState = ScreenRetry;
    }
    Frame.ScreenFrame = 0;
  }
  if (Play.Field.BlocksLeft == 0) {
    PlaySE(seStageClear, 160);
    if (Flow.GameMode == Normal && Flow.CurrentStage >= LastStageOfTheme()) {
      Frame.ScreenState = ScreenAllClear;
    } else {
      if (Flow.GameMode == StageSelect) {
        const int32_t stage = RecordIndex(Flow.CurrentStage);
        StageEnd.NewScoreRecord = BeatsScoreRecord(Play.Score, Records.StageScoreTable[stage]);
        StageEnd.NewTimeRecord = BeatsTimeRecord(Play.Score, Records.StageTimeTable[stage]);
      }
      Frame.ScreenState = ScreenStageClear;
    }
    Frame.ScreenFrame = 0;
  }
  if (Input.EscapeRequested) EnterPause(ScreenPlay);
}

// What the game screen's drawing reads besides the state of play, as the settings and the
// game stand this frame.
GameScreen TForm1::MakeGameScreen() {
  ApplyDerivedSettings();
  GameScreen screen(Kit, WallSurface_.get(), Play);
  screen.BackWall = Settings.BackWall;
  screen.DrawScore = Settings.DrawScore;
  screen.DrawNum = Settings.DrawNum;
  screen.ScreenFrame = Frame.ScreenFrame;
  // A test play of the editor has no records to show beside it.
  screen.Panel.GameMode = Editor.TestPlaying() ? static_cast<uint8_t>(NoGame) : Flow.GameMode;
  screen.Panel.Lives = Flow.Lives;
  screen.Panel.CurrentStage = Flow.CurrentStage;
  screen.Panel.NormalBestScore = Records.NormalTable[0].Score;
  const int32_t stage = RecordIndex(Flow.CurrentStage);
  screen.Panel.StageBestScore = Records.StageScoreTable[stage].Score;
  screen.Panel.StageBestTimeMs = Records.StageTimeTable[stage].TimeMs;
  return screen;
}

void TForm1::DrawPlayField() {
  GameScreen screen = MakeGameScreen();
  DrawGameScreen(screen);
}

uint8_t TForm1::NextBlinkAlpha() {
  const int32_t f = std::clamp(Frame.ScreenFrame, 0, 63);
  Frame.ScreenFrame = f >= 63 ? 0 : f + 1;
  return static_cast<uint8_t>(f < 32 ? 254 - 8 * f : 8 * f - 250);
}

}  // namespace pelmora
