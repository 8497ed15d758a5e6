// The after-effects of broken blocks and the hit chain, aged once a frame.
#pragma once

#include "game/play_state.h"

namespace pelmora {

// Ages the pieces in slots 0..DrawNum (a piece lives 60 frames) and the hit chain, which ends
// 60 frames after its last break: the chain count, the gauge display and the double gauge
// mark are cleared then.
void UpdatePieces(PlayState& state, const PlayTuning& tuning);

}  // namespace pelmora
