// What the player chose on the title and where the game stands: the mode (game/game_mode.h),
// the spare balls, the stage, and the best result of the current normal game.
#pragma once

#include <cstdint>

#include "game/game_mode.h"

namespace pelmora {

struct GameResult {
  int32_t Score = 0;
  uint8_t StagesCleared = 0;
  int32_t BlocksBroken = 0;
  int32_t TimeMs = 0;
};

struct GameFlow {
  uint8_t GameMode = NoGame;
  int32_t Lives = 0;
  int32_t CurrentStage = 0;  // 0-based; shown one higher
  GameResult GameBest;
};

}  // namespace pelmora
