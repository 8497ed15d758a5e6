// Picking and spending techs with the mouse buttons, the timers of the running techs with
// what they leave behind when they run out, the pairs of shots the shot tech fires, and the
// two display timers of the techs.
#pragma once

#include <cstdint>

#include "game/game_host.h"
#include "game/input_state.h"
#include "game/play_state.h"

namespace pelmora {

// Play frames a timed tech runs after each use.
constexpr int32_t kTechRunFrames = 800;
// What the techs fall back to when their timers have run out.
constexpr int32_t kNormalBallPower = 1;
constexpr int32_t kNormalBarHalfWidth = 2;
constexpr int32_t kNormalShotInterval = 25;
constexpr int32_t kNormalGaugeRate = 1;
// Shots start just above the bar, whose top is row 220.
constexpr int32_t kShotStartY = 212;

// A right click selects the next tech, 6 wrapping to 0, and consumes the press.
void CycleSelectedTech(PlayState& state, InputState& input, GameHost& host);

// A left click spends one use of the selected tech, or sounds the buzzer when none is in stock,
// and consumes the press. A timed tech restarts its timer and grows one step stronger, up to
// its limit.
void UseSelectedTech(PlayState& state, InputState& input, GameHost& host);

// Counts the running techs down by one play frame, firing a pair of shots at every multiple of
// the shot interval; a tech whose timer is 0 falls back to normal strength.
void UpdateTechTimers(PlayState& state);

// Two shots from the bar's outer pixel columns, written to the next two slots (a slot still in
// flight is overwritten).
void FireShotPair(PlayState& state);

// The two display timers move on in the drawing of the effects (DrawEffects), once in every
// frame of every screen that draws them and at that step's place in the frame: a tech key
// pressed while the rules let messages through restarts the selected tech's timer, and the
// same frame's step moves it on.
//
// "You Got Tech !" shows while GotTechTimer is 1..63: it moves on by one and the frame to show
// (2..64) is returned. Otherwise it stops at 0, and so does the answer.
int32_t StepGotTechTimer(Techs& tech);
// The selected tech shows beside the bar while SelectedTechTimer is 1..179 and that tech is in
// stock: it moves on by one and the answer is true. Otherwise it stops at 0.
bool StepSelectedTechTimer(Techs& tech);

}  // namespace pelmora
