#include "game/shots.h"

#include <cstdlib>

#include "game/block_grid.h"
#include "game/stage_layout.h"

namespace pelmora {

void MoveShots(PlayState& state) {
  for (Shot& shot : state.Tech.Shots) {
    if (shot.y != kFreeShotY) shot.y -= kShotRise;
  }
}

void CollideShotsWithBlocks(PlayState& state, const PlayTuning& tuning, GameHost& host) {
  const BlockGrid& grid = state.Field.Grid;
  for (Shot& shot : state.Tech.Shots) {
    if (shot.y == kFreeShotY) continue;
    // The point the shot hits with, fixed before any hit frees the slot.
    const int32_t sx = shot.x + 1;
    const int32_t sy = shot.y + 2;
    // Row -1 is the top wall, where every shot ends at last.
    for (int32_t r = -1; r < kStageRows; ++r) {
      for (int32_t c = 0; c < kStageColumns; ++c) {
        if (!grid.At(c, r).Present) continue;
        if (std::abs(sx - (24 + 16 * c)) >= 9 || std::abs(sy - (20 + 8 * r)) >= 6) continue;
        HitBlock(state, tuning, host, c, r, state.Balls.BallPower, sx - 8, sy - 7, 0, -300,
                 HitByShot);
        shot.y = kFreeShotY;
      }
    }
  }
}

}  // namespace pelmora
