// The sixteen back-wall pictures, each a small painting recipe.
#pragma once

#include <vector>

#include "tools/walls/canvas.h"

namespace pelmora::walls {

struct WallDesign {
  const char* mood;  // a word or two for the tool's listing
  Canvas (*paint)();
};

// wall1.bmp .. wall16.bmp, in that order.
const std::vector<WallDesign>& WallDesigns();

}  // namespace pelmora::walls
