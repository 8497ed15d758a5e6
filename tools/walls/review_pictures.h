// Review pictures for looking at the walls while working on them (written as PNG); the game
// itself only reads the BMP files.
#pragma once

#include <vector>

#include "tools/walls/bitmap.h"

namespace pelmora::walls {

// The wall with rows of blocks and their half-dark shadows drawn over it, roughly as the
// play field shows them, to judge whether blocks stay readable in front of it.
Picture FieldMockup(const Picture& wall);

// The pictures side by side, `columns` to a row, with a 4-pixel grey gap, to compare them.
Picture ContactSheet(const std::vector<Picture>& pictures, int columns);

}  // namespace pelmora::walls
