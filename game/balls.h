// The balls: the bounce on the bar, one frame of movement of bar and balls, extra balls,
// lost balls, and the serve positions.
#pragma once

#include <cstdint>

#include "game/game_host.h"
#include "game/play_state.h"

namespace pelmora {

// Lines and sizes in hundredths of a pixel.
constexpr int32_t kCeilingY = 1600;
constexpr int32_t kLossY = 23000;
constexpr int32_t kParkedY = 24000;
constexpr int32_t kBallMaxVX = 800;
constexpr int32_t kBallMaxVY = 400;
constexpr int32_t kExtraBallSpeed = 175;

// Bounces every ball that is falling onto the bar: it sits on the bar, rises one hundredth
// faster than it fell, and mixes the bar's movement into its horizontal speed by Friction.
void BounceBallsOnBar(PlayState& state, const PlayTuning& tuning, GameHost& host);

// The ball's horizontal speed after the bar sends it off: the bar's speed less Friction
// hundredths of the difference, rounded exactly (halves to even). The bar bounce and the
// serve's launch both use it.
int32_t BarReboundVX(int32_t friction, int32_t barSpeed, int32_t ballVX);

// One frame of movement: the bar's speed from mousePos (which the pointer warp may change),
// then the balls (the guided main ball follows the bar; the others are held to their speed
// limits and bounce off the ceiling), then the bar itself and its trail, then the shots.
void MoveBarAndBalls(PlayState& state, const PlayTuning& tuning, GameHost& host,
                     PixelPoint& mousePos);

// Launches count extra balls (3 or 7) from the main ball in random directions and parks the
// extra balls above them.
void SpawnExtraBalls(PlayState& state, int32_t count);

// Parks the extra balls that fell past the loss line; the main ball stays where it fell.
void ParkLostBalls(PlayState& state);

// Serve positions of ball and bar, and no shots, pieces, chain or short displays.
void ResetPlay(PlayState& state);

}  // namespace pelmora
