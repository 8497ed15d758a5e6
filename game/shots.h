// The shots in flight: they rise from the bar and damage every block they touch.
#pragma once

#include <cstdint>

#include "game/game_host.h"
#include "game/play_state.h"

namespace pelmora {

// A shot slot whose y is this is free.
constexpr int32_t kFreeShotY = 240;
constexpr int32_t kShotRise = 3;  // pixels per frame

// Every shot in flight rises 3 pixels.
void MoveShots(PlayState& state);

// Each shot in flight hits every present cell it touches, the top wall included, with the
// ball power, and is spent by it. A shot over the border of two columns or two rows hits each
// block there, up to four.
void CollideShotsWithBlocks(PlayState& state, const PlayTuning& tuning, GameHost& host);

}  // namespace pelmora
