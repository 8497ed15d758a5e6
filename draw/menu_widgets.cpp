/*
 * Draws the menu's scrolling backdrop, pulsing highlight and pointer, and turns mouse state into
 * hits and repeated clicks. The animation and hold counters belong to the caller and must persist
 * between frames.
 */
#include "draw/menu_widgets.h"

#include <algorithm>
#include <cmath>

#include "blend/AlphaLib16.h"
#include "display/vexa_gen_surface.h"

namespace pelmora::draw {

namespace {

constexpr video::Rect kBackdropTile{280, 168, 320, 208};
constexpr video::Rect kPointer{80, 48, 94, 70};
constexpr uint8_t kModeAddSaturating = 2;

}  // namespace

// Green falls from 255 to 15 over steps 0 to 15, then climbs from 1 to 241 over 16 to 31; the low
// byte stays 255.
uint32_t HighlightColor(int32_t PulseCounter) {
  const int32_t c = PulseCounter & 31;
  const int32_t green = c < 16 ? 255 - 16 * c : 16 * c + 1 - 256;
  return 255u | static_cast<uint32_t>(green) << 8;
}

void DrawHighlight(DrawKit& Kit, int32_t PulseCounter, int32_t X, int32_t Y, int32_t W, int32_t H) {
  if (!Kit.Blender || !Kit.WorkScreen) return;
  Kit.Blender->BlendFill(*Kit.WorkScreen, video::Rect{X, Y, X + W, Y + H},
                         HighlightColor(PulseCounter), kModeAddSaturating);
}

bool MenuItemHit(DrawKit& Kit, int32_t PulseCounter, int32_t MouseX, int32_t MouseY, int32_t X,
                 int32_t Y, int32_t W, int32_t H) {
  // Right and bottom edges are excluded, so items that touch never both hit.
  if (MouseX < X || MouseX >= X + W || MouseY < Y || MouseY >= Y + H) return false;
  DrawHighlight(Kit, PulseCounter, X, Y, W, H);
  return true;
}

bool MenuClick(bool LeftButtonDown, bool RightButtonDown, int32_t& ClickHoldFrames,
               int32_t CurrentFps) {
  if (!LeftButtonDown && !RightButtonDown) return false;
  bool clicked;
  // The first frame clicks at once, then holding pauses for half a second. At 60 frames a second,
  // counts 1 to 30 give nothing, then every even count from 32 clicks. The caller must zero the
  // counter on release.
  if (ClickHoldFrames == 0) {
    clicked = true;
  } else if (CurrentFps / 2 >= ClickHoldFrames) {
    clicked = false;
  } else {
    // About thirty repeats a second. At 15 frames a second or fewer the interval would round
    // to nothing; every frame then repeats, which is still about the rate meant.
    const int32_t interval = std::max<int32_t>(
        1, static_cast<int32_t>(std::nearbyint(static_cast<double>(CurrentFps) / 30.0)));
    clicked = ClickHoldFrames % interval == 0;
  }
  ++ClickHoldFrames;
  return clicked;
}

void DrawMenuBackdrop(DrawKit& Kit, int32_t& BackdropScroll) {
  if (BackdropScroll == 80) BackdropScroll = 0;
  // One pixel every two calls, 0 to 39, wrapping after a whole 40-pixel tile. Nine by seven tiles
  // still cover 320x240 at offset 39, as 360 - 39 = 321.
  const int32_t o = BackdropScroll / 2;
  if (Kit.WorkScreen && Kit.SpriteSheet) {
    for (int32_t i = 0; i <= 8; ++i)
      for (int32_t j = 0; j <= 6; ++j)
        Kit.WorkScreen->BltFast(Kit.SpriteSheet, 40 * i - o, 40 * j - o, kBackdropTile,
                                video::kBltFastWait);
  }
  ++BackdropScroll;
}

void DrawPointer(DrawKit& Kit, int32_t X, int32_t Y,
                 const std::function<void(int32_t, int32_t)>& MoveSystemPointer) {
  if (X >= 320) {
    X = 319;
    if (MoveSystemPointer) MoveSystemPointer(X, Y);
  }
  if (Y >= 240) {
    Y = 239;
    if (MoveSystemPointer) MoveSystemPointer(X, Y);
  }
  if (Kit.WorkScreen && Kit.SpriteSheet)
    Kit.WorkScreen->BltFast(Kit.SpriteSheet, X, Y, kPointer,
                            video::kBltFastWait | video::kBltFastSrcColorKey);
}

}  // namespace pelmora::draw
