// A scripted player's hand on the mouse: keeps the bar's centre under the main ball, and as
// the ball comes down pushes the bar a little towards the field's middle so the ball goes off
// at a slant. Deterministic, so whole stages played with it come out the same every run.
#pragma once

#include <algorithm>
#include <cstdint>

#include "shell/main.h"

namespace pelmora::testing {

// How far to move the mouse this frame, in pixels (one pixel moves the bar one pixel with
// Slider=300).
inline int32_t FollowBallStep(const TForm1& form) {
  const Ball& ball = form.Play.Balls.Balls[0];
  const BarState& bar = form.Play.Bar;
  int32_t dx = (ball.X + 200 - (bar.BarX + 400)) / 100;
  if (ball.VY > 0 && ball.Y > 20800) dx += ball.X < 11000 ? 3 : -3;
  return std::max(-8, std::min(8, dx));
}

}  // namespace pelmora::testing
