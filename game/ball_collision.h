// Balls against the block grid: every block a ball overlaps after its move is found, the face
// it came in through decided, the ball put back in front of that face and the block hit; the
// speed flips once at the end, unless a red ball broke through.
#pragma once

#include <cstdint>

#include "game/game_host.h"
#include "game/play_state.h"

namespace pelmora {

// CollideBallWithBlocks for balls 0..7 in turn.
void CollideBallsWithBlocks(PlayState& state, const PlayTuning& tuning, GameHost& host);

// Resolves ball index (0..7) against the grid, walls included.
void CollideBallWithBlocks(PlayState& state, const PlayTuning& tuning, GameHost& host,
                           int32_t index);

}  // namespace pelmora
