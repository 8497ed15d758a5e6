// One frame of play: the play time, the time bonus of a normal game, the rules in their fixed
// order, the game screen and the diagnostic overlay. What leaves the play screen (a lost ball,
// a cleared stage, a pause) is the caller's to check afterwards.
#pragma once

#include <cstdint>

#include "game/game_host.h"
#include "game/input_state.h"
#include "game/play_state.h"

namespace pelmora::draw {
struct DrawKit;
}

namespace pelmora {

struct GameScreen;

// The game mode as the flow screens keep it (ViewRecords 0, Normal 1, StageSelect 2, NoGame 3).
constexpr uint8_t kPlayModeNormal = 1;
constexpr uint8_t kPlayModeStageSelect = 2;

// 16, 17, 17 ms: three frames are 50 ms whatever the real frame rate.
void AdvancePlayTime(ScoreState& score);
// 1500 a block at the stage's start, 500 less for each full second played on it, never below 0.
void UpdateTimeBonus(ScoreState& score);
// The mode and the main ball's speed in the top-left corner, over the field.
void DrawDebugOverlay(draw::DrawKit& kit, uint8_t gameMode, const Ball& mainBall);

// Time, ScreenFrame and every rule of a play frame, in order; nothing is drawn.
void PlayFrameRules(PlayState& play, const PlayTuning& tuning, InputState& input, GameHost& host,
                    uint8_t gameMode, int32_t& screenFrame);
// The whole frame: the rules, the game screen, and the overlay when it is on.
void PlayFrame(PlayState& play, const PlayTuning& tuning, InputState& input, GameHost& host,
               GameScreen& screen, uint8_t gameMode, int32_t& screenFrame);

}  // namespace pelmora
