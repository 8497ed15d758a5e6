/*
 * Moves the balls and bar through a frame and handles the bar bounce, the extra balls and the
 * reset of play. All of it works on the shared PlayState, in hundredths of a pixel with Y growing
 * downwards; trails hold whole pixels. Ball 0 is the main ball, and an unused extra ball rests
 * below the loss line with zero speed, so it needs no flag of its own.
 */
#include "game/balls.h"

#include <algorithm>
#include <cmath>

#include "game/bar.h"
#include "game/rounding.h"
#include "game/shots.h"
#include "game/sound_ids.h"

namespace pelmora {

namespace {

// Fits the bar position set in ResetPlay: 200 right of BarX 11000 and 400 above BarY 22000.
constexpr Ball kServedBall = {11200, 21600, 0, 0};
constexpr Ball kWaitingBall = {11200, kParkedY, 0, 0};
constexpr Ball kLostBall = {11000, kParkedY, 0, 0};

PixelPoint PixelPosition(const Ball& ball) {
  return {PixelOf(ball.X), PixelOf(ball.Y)};
}

void PushTrail(std::array<PixelPoint, kTrailLength>& trail, PixelPoint newest) {
  // Runs from the oldest entry down; the other direction would copy one point over the whole
  // trail.
  for (int32_t i = kTrailLength - 1; i > 0; --i) trail[i] = trail[i - 1];
  trail[0] = newest;
}

void MoveBall(PlayState& state, GameHost& host, int32_t i) {
  Ball& ball = state.Balls.Balls[i];
  // Recorded before the move, so the trail's first point is where the ball stood at the start of
  // the frame.
  PushTrail(state.Balls.BallTrail[i], PixelPosition(ball));

  if (i == 0 && state.Tech.GuideTimer > 0) {
    // The guided ball follows where the bar was before this frame's move.
    ball.VX = state.Bar.BarSpeed;
    ball.X = state.Bar.BarX + 200;
    ball.Y += ball.VY;
  } else {
    ball.VX = std::clamp(ball.VX, -kBallMaxVX, kBallMaxVX);
    ball.VY = std::clamp(ball.VY, -kBallMaxVY, kBallMaxVY);
    ball.X += ball.VX;
    ball.Y += ball.VY;
  }

  // The test for upward speed keeps a ball already on its way down from being turned back up.
  if (ball.Y < kCeilingY && ball.VY < 0) {
    host.PlaySE(seReflect, ball.X / 100);
    ball.Y = kCeilingY;
    ball.VY = -ball.VY;
  }
}

}  // namespace

// With friction 25, bar speed 300 and ball speed 100, the difference is 200, 50 of it is kept
// back, and the result is 250. Friction 0 gives the bar's speed, 100 leaves the ball's own. The
// wide types keep the product from overflowing.
int32_t BarReboundVX(int32_t friction, int32_t barSpeed, int32_t ballVX) {
  const int64_t difference = static_cast<int64_t>(barSpeed) - ballVX;
  const int64_t kept = NearestRatio(static_cast<__int128>(friction) * difference, 100);
  return static_cast<int32_t>(static_cast<int64_t>(barSpeed) - kept);
}

void BounceBallsOnBar(PlayState& state, const PlayTuning& tuning, GameHost& host) {
  const BarState& bar = state.Bar;
  const int32_t halfSpan = 800 * bar.BarHalfWidth;
  for (Ball& ball : state.Balls.Balls) {
    const int32_t above = bar.BarY - ball.Y;
    // For BarX 11000 and BarHalfWidth 2, halfSpan is 1600 and ball.X may run from 9000 up to, but
    // not including, 13400. Resting and rising balls are passed over.
    const bool onBar = ball.X + 400 >= bar.BarX - halfSpan && ball.X < bar.BarX + halfSpan + 800 &&
                       -400 < above && above < 400 && ball.VY > 0;
    if (!onBar) continue;
    host.PlaySE(seReflect, ball.X / 100);
    ball.Y = bar.BarY - 400;
    ball.VY = -ball.VY - 1;
    ball.VX = BarReboundVX(tuning.Friction, bar.BarSpeed, ball.VX);
  }
}

void MoveBarAndBalls(PlayState& state, const PlayTuning& tuning, GameHost& host,
                     PixelPoint& mousePos) {
  UpdateBarSpeed(state.Bar, tuning, host, mousePos);
  // The balls still see the bar where it was, with this frame's speed.
  for (int32_t i = 0; i < kBallCount; ++i) MoveBall(state, host, i);
  // Must follow the balls, since a guided ball takes its X from BarX before this move.
  MoveBar(state.Bar);
  MoveShots(state);
}

void SpawnExtraBalls(PlayState& state, int32_t count) {
  auto& balls = state.Balls.Balls;
  // Ball 0 is never relaunched. A count of 3 launches balls 1 to 3 and parks 4 to 7.
  const int32_t launched = std::clamp(count, 0, kBallCount - 1);
  for (int32_t k = 1; k <= launched; ++k) {
    Ball& ball = balls[k];
    ball.X = balls[0].X;
    ball.Y = balls[0].Y;
    const int32_t degrees = state.Random.Next(360);
    const float radians = static_cast<float>(degrees * 3.1415 / 180);
    // An angle of 90 degrees gives VX 0 and VY 175, straight down.
    ball.VX = Nearest(std::cos(static_cast<double>(radians)) * kExtraBallSpeed);
    ball.VY = Nearest(std::sin(static_cast<double>(radians)) * kExtraBallSpeed);
  }
  for (int32_t k = launched + 1; k < kBallCount; ++k) balls[k] = kWaitingBall;
}

void ParkLostBalls(PlayState& state) {
  for (int32_t i = 1; i < kBallCount; ++i) {
    Ball& ball = state.Balls.Balls[i];
    // Waiting balls lie past the line as well, so they are rewritten too; the zero speed stops a
    // parked ball from drifting on.
    if (ball.Y >= kLossY) ball = kLostBall;
  }
}

void ResetPlay(PlayState& state) {
  ScoreState& score = state.Score;
  for (Piece& piece : score.Pieces) piece.Timer = 0;

  Techs& tech = state.Tech;
  tech.GotTechTimer = 0;
  tech.SelectedTechTimer = 0;
  score.HitTimer = 0;
  tech.DoubleGaugeHit = 0;

  auto& balls = state.Balls.Balls;
  balls[0] = kServedBall;
  for (int32_t i = 1; i < kBallCount; ++i) balls[i] = kWaitingBall;
  // Needs the new positions, so that no trail stretches back to where a ball was before the reset.
  for (int32_t i = 0; i < kBallCount; ++i) state.Balls.BallTrail[i].fill(PixelPosition(balls[i]));

  tech.Shots.fill(Shot{0, 240});
  tech.NextShot = 0;

  BarState& bar = state.Bar;
  bar.BarX = 11000;
  bar.BarY = 22000;
  bar.BarSpeed = 0;
  bar.BarTrail.fill(PixelPoint{110, 220});

  score.HitCount = 0;
}

}  // namespace pelmora
