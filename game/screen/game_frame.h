// One frame of play as the play screen shows it: the rules of the frame, the game screen drawn
// over the state they leave, and the diagnostic overlay.
#pragma once

#include <cstdint>

#include "draw/draw_kit.h"
#include "game/game_host.h"
#include "game/input_state.h"
#include "game/play_state.h"
#include "game/screen/game_screen.h"

namespace pelmora {

// The mode (game/game_mode.h) and the main ball's speed in the top-left corner, over the field.
void DrawDebugOverlay(draw::DrawKit& kit, uint8_t gameMode, const Ball& mainBall);

// The whole frame: the rules (PlayFrameRules), the game screen, and the overlay when it is on.
void PlayFrame(PlayState& play, const PlayTuning& tuning, InputState& input, GameHost& host,
               GameScreen& screen, uint8_t gameMode, int32_t& screenFrame);

}  // namespace pelmora
