// Composing the sprite sheet from the sources in data/sheet/.
#pragma once

#include <string>

#include "tools/sheet/image.h"
#include "tools/sheet/sources.h"

namespace pelmora::sheet {

struct SheetSources {
  Look look;         // look.txt: colours, ramps, texts, numbers
  GlyphSet font;     // font8x8.txt: codes 32..127
  GlyphSet digits;   // digits.txt: big, small and gauge digits
  GlyphSet sprites;  // sprites.txt: pointer, balls, bar, shot, selection marks
  GlyphSet icons;    // icons.txt: the seven tech symbols
  GlyphSet logo;     // logo.txt: the title's letters and its pictures
};

// Throws SourceError naming the file and line of the first problem.
SheetSources LoadSources(const std::string& dataDir);

// The whole 320x240 sheet. Black (0, 0, 0) is the colour key; every other pixel is chosen to
// stay non-black on the game's 16-bit surfaces.
Image ComposeSheet(const SheetSources& sources);

// Pixels that the game's 16-bit surfaces would turn into the colour key become black here
// too, so the file shows what the game will see.
void SnapNearBlackToKey(Image& image);

}  // namespace pelmora::sheet
