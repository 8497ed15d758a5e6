// The game's icon as the program's window carries it: 64x64 pixels, RGBA, rows from the top,
// drawn at build time from the same picture as the desktop's icons.
#pragma once

namespace pelmora {

extern const int kWindowIconSize;
extern const unsigned char kWindowIconRgba[];

}  // namespace pelmora
