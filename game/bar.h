// The bar: its speed from the mouse (with the warp that keeps the pointer off the screen's
// edges) and its move within the field's walls.
#pragma once

#include <cstdint>

#include "game/game_host.h"
#include "game/play_state.h"

namespace pelmora {

// The pointer is sent back this far when it comes near an edge of the screen.
constexpr int32_t kPointerWarp = 288;

// Warps mousePos (client pixels) back from the screen edges, moving the system pointer with
// it, and sets BarSpeed from the mouse movement since the last update.
void UpdateBarSpeed(BarState& bar, const PlayTuning& tuning, GameHost& host, PixelPoint& mousePos);

// Moves the bar by BarSpeed, stops it at the walls and records the trail.
void MoveBar(BarState& bar);

}  // namespace pelmora
