// Turning a wall canvas into the picture written as the 24-bit BMP the game loads.
#pragma once

#include "tools/common/picture_files.h"
#include "tools/walls/canvas.h"

namespace pelmora::walls {

using Picture = tools::RgbPicture;

// Dithers the canvas onto the 16-bit screen's levels (5 bits red and blue, 6 green), so the
// game's conversion, which drops low bits, shows a fine dither instead of bands. Each value
// is written with its top bits repeated below, so other viewers see the full range.
Picture Quantise(const Canvas& canvas);

// The loader takes the top-left pixel as the surface's colour key. Walls are copied without
// it, but a key that matches nothing else keeps the picture whole should that ever change:
// the top-left pixel is moved to the nearest 15-bit colour found nowhere else in the picture.
void MakeCornerKeyUnique(Picture& picture);

}  // namespace pelmora::walls
