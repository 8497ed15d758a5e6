/*
 * Runs one frame of play by passing a shared PlayState through the rules in turn. The clock moves
 * first, so the time bonus counts this frame, and damage is dealt before the timers that age its
 * effects.
 */
#include "game/play_frame.h"

#include <algorithm>
#include <cstdint>

#include "game/ball_collision.h"
#include "game/balls.h"
#include "game/block_grid.h"
#include "game/pieces.h"
#include "game/shots.h"
#include "game/tech_use.h"

namespace pelmora {

void AdvancePlayTime(ScoreState& score) {
  score.FrameMs = score.TimeStepPhase == 0 ? 16 : 17;
  score.TimeStepPhase = (score.TimeStepPhase + 1) % 3;
  score.ElapsedMs += score.FrameMs;
}

void UpdateTimeBonus(ScoreState& score) {
  const int64_t seconds = (static_cast<int64_t>(score.ElapsedMs) - score.TimeAtStart) / 1000;
  // 64-bit until clamped, so nothing overflows; 10 blocks after 2999 ms give 15000 - 500 * 2 =
  // 14000.
  const int64_t bonus = 1500 * static_cast<int64_t>(score.BlocksAtStart) - 500 * seconds;
  score.TimeBonus = static_cast<int32_t>(std::clamp<int64_t>(bonus, 0, INT32_MAX));
}

void PlayFrameRules(PlayState& play, const PlayTuning& tuning, InputState& input, GameHost& host,
                    uint8_t gameMode, int32_t& screenFrame) {
  AdvancePlayTime(play.Score);
  if (gameMode == Normal) UpdateTimeBonus(play.Score);
  screenFrame = (screenFrame + 1) % 256;

  CycleSelectedTech(play, input, host);
  UseSelectedTech(play, input, host);
  BounceBallsOnBar(play, tuning, host);
  MoveBarAndBalls(play, tuning, host, input.MousePos);
  CollideBallsWithBlocks(play, tuning, host);
  CollideShotsWithBlocks(play, tuning, host);
  UpdateCellTimers(play, tuning, host);
  UpdateTechTimers(play);
  // Follows UpdateCellTimers because blasts there break blocks too: a break sets HitTimer to 1,
  // and it leaves this frame at 2.
  UpdatePieces(play, tuning);
  ParkLostBalls(play);
}

}  // namespace pelmora
