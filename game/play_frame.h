// The rules of one frame of play: the play time, the time bonus of a normal game, and the rules
// in their fixed order. The play screen draws the frame over what they leave
// (game/screen/game_frame.h). What leaves the play screen (a lost ball, a cleared stage, a
// pause) is the caller's to check afterwards.
#pragma once

#include <cstdint>

#include "game/game_host.h"
#include "game/game_mode.h"
#include "game/input_state.h"
#include "game/play_state.h"

namespace pelmora {

// 16, 17, 17 ms: three frames are 50 ms whatever the real frame rate.
void AdvancePlayTime(ScoreState& score);
// 1500 a block at the stage's start, 500 less for each full second played on it, never below 0.
void UpdateTimeBonus(ScoreState& score);

// Time, ScreenFrame and every rule of a play frame, in order; nothing is drawn. gameMode is
// one of game/game_mode.h.
void PlayFrameRules(PlayState& play, const PlayTuning& tuning, InputState& input, GameHost& host,
                    uint8_t gameMode, int32_t& screenFrame);

}  // namespace pelmora
