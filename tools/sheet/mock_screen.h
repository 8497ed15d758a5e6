// Review pictures: screens put together from the sheet roughly as the game draws them, to
// judge at a glance whether the pieces fit and read well.
#pragma once

#include "tools/sheet/image.h"

namespace pelmora::sheet {

// A title screen and a game screen side by side (640x240), at the game's 16-bit colour
// depth.
Image MockScreens(const Image& sheet);

// The eight wall strips, each tiled three times downwards, and the backdrop tile 3x3, to
// look for seams.
Image TilingReview(const Image& sheet);

}  // namespace pelmora::sheet
