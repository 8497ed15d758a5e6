// SDL key codes to the virtual key codes the form's key events carry.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace pelmora::platform {

// Letters as their upper-case ASCII (65..90), digits 48..57, Escape 27, Enter 13, space 32,
// arrows 37..40, F1.. 112.., the keypad and a few editing keys; 0 for keys without a code.
// Letters follow the layout (the key labelled Z is 90 on every keyboard).
uint16_t VirtualKeyFromSdl(SDL_Keycode key);

}  // namespace pelmora::platform
