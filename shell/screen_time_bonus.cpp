// The time bonus of a normal game, counted into the score 500 a frame with a tick each; a
// click adds the rest at once. Then the next stage begins.
#include <string>

#include "game/balls.h"
#include "game/block_grid.h"
#include "shell/main.h"

namespace pelmora {

namespace {

constexpr int32_t kBonusStep = 500;

}  // namespace

void TForm1::TimeBonusScreen() {
  ScoreState& s = Play.Score;
  DrawPlayField();
  draw::DrawShadowBox(Kit, 4, 11, 24, 16);
  draw::DrawText(Kit, "Try Next Stage !", 6, 12, 255);
  draw::DrawText(Kit, "Time Bonus :", 5, 14, 255);
  draw::DrawTextRight(Kit, std::to_string(s.TimeBonus), 23, 14, 255);

  PlaySE(seReflect, 160);
  s.TimeBonus -= kBonusStep;
  if (s.TimeBonus >= 0) s.Score += kBonusStep;
  if (MenuClick() && s.TimeBonus > 0) {
    s.Score += s.TimeBonus;
    s.TimeBonus = 0;
  }
  if (s.TimeBonus > 0) return;

  // Score, spare balls, time and blocks broken go on into the next stage.
  Frame.ScreenState = ScreenStageStart;
  Flow.CurrentStage += 1;
  ResetPlay(Play);
  LayOutCurrentStage();
  SelectBgm();
  SelectBackWall();
}

}  // namespace pelmora
