#include "game/bar.h"

#include "game/rounding.h"

namespace pelmora {

void UpdateBarSpeed(BarState& bar, const PlayTuning& tuning, GameHost& host, PixelPoint& mousePos) {
  // Shifting both the pointer and the last position leaves the measured movement as it was.
  bool warped = false;
  if (mousePos.x < 16) {
    mousePos.x += kPointerWarp;
    bar.LastMouseX += kPointerWarp;
    warped = true;
  } else if (mousePos.x > 304) {
    mousePos.x -= kPointerWarp;
    bar.LastMouseX -= kPointerWarp;
    warped = true;
  }
  if (warped) host.MovePointer(mousePos.x, mousePos.y);

  bar.BarSpeed = (mousePos.x - bar.LastMouseX) * tuning.Slider / 3;
  bar.LastMouseX = mousePos.x;
}

void MoveBar(BarState& bar) {
  bar.BarX += bar.BarSpeed;
  const int32_t halfSpan = 800 * bar.BarHalfWidth;
  if (bar.BarX - halfSpan <= 1600) {
    bar.BarX = halfSpan + 1600;  // left edge on pixel 16
  } else if (bar.BarX + halfSpan + 800 > 20799) {
    bar.BarX = 20000 - halfSpan;  // right edge on pixel 208
  }
  // BarSpeed stays what the mouse asked for, wall or not.

  for (int32_t i = kTrailLength - 1; i > 0; --i) bar.BarTrail[i] = bar.BarTrail[i - 1];
  bar.BarTrail[0] = PixelPoint{PixelOf(bar.BarX), PixelOf(bar.BarY)};
}

}  // namespace pelmora
