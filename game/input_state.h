// The player's input as the form's mouse and key events leave it for the next frame. Screens
// that act on a press clear the flag themselves, so a held button acts once.
#pragma once

#include <cstdint>

#include "game/play_state.h"

namespace pelmora {

struct InputState {
  PixelPoint MousePos;  // client pixels, which are work screen pixels
  bool LeftButtonDown = false;
  bool RightButtonDown = false;
  bool EscapeRequested = false;
  bool DebugOverlay = false;
  int32_t ClickHoldFrames = 0;  // how often a menu click was asked while a button is held
};

}  // namespace pelmora
