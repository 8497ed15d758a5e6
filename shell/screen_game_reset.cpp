// A new game and a continue start from the same reset; a normal game keeps the best result of
// all its attempts for the ranking at its end.
#include "shell/main.h"

namespace pelmora {

void TForm1::ResetGame() {
  ScoreState& score = Play.Score;
  score.Score = 0;
  score.ElapsedMs = 0;
  score.TimeAtStart = 0;
  score.TimeStepPhase = 0;
  Play.Field.BlocksBroken = 0;
  Flow.Lives = 3;
  Techs& tech = Play.Tech;
  if (Flow.GameMode == Normal || Flow.GameMode == StageSelect) tech.TechStock.fill(1);
  tech.TechGauge.fill(0);
  tech.GuideTimer = 0;
  tech.RedBallTimer = 0;
  tech.WideBarTimer = 0;
  tech.ShotTimer = 0;
  tech.DoubleGaugeTimer = 0;
  tech.SelectedTech = 0;
  Play.Balls.BallPower = 1;
  tech.GaugeRate = 1;
  tech.ShotInterval = 25;
  Play.Bar.BarHalfWidth = 2;
}

void TForm1::UpdateGameBest() {
  const ScoreState& s = Play.Score;
  const GameResult& best = Flow.GameBest;
  bool better = s.Score > best.Score;
  if (s.Score == best.Score) {
    better = s.ElapsedMs < best.TimeMs ||
             (s.ElapsedMs == best.TimeMs && Play.Field.BlocksBroken < best.BlocksBroken);
  }
  if (!better) return;
  Flow.GameBest.Score = s.Score;
  Flow.GameBest.StagesCleared = static_cast<uint8_t>(Flow.CurrentStage);
  Flow.GameBest.BlocksBroken = Play.Field.BlocksBroken;
  Flow.GameBest.TimeMs = s.ElapsedMs;
}

}  // namespace pelmora
