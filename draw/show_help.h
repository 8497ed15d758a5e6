// The one-line help shown under a menu while an item is hovered: a light blue panel with a
// blue shadow, sized at 6 pixels per half-width cell of the text, and the text in white over
// a grey copy one pixel to its right.
#pragma once

#include <cstdint>
#include <string_view>

#include "draw/draw_kit.h"

namespace pelmora::text {
class TextRenderer;
}

namespace pelmora::draw {

// Pixels per half-width cell of a help text.
constexpr int32_t kHelpCellPixels = 6;

// Draws Text (UTF-8) at cell (Col, Row) of the work screen when ChipHelp is on; nothing at
// all when it is off. Whatever falls outside the work screen is clipped.
void ShowHelp(DrawKit& Kit, text::TextRenderer& Renderer, std::string_view Text, int32_t Col,
              int32_t Row, bool ChipHelp);

// The pieces of a help line, for larger help: the light blue panel over (Left, Top)-(Right,
// Bottom) with its blue shadow two pixels to the right and below, and a line of text in white
// over its grey copy, with its top-left corner at pixel (X, Y).
void DrawHelpPanel(DrawKit& Kit, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
void DrawHelpText(DrawKit& Kit, text::TextRenderer& Renderer, std::string_view Text, int32_t X,
                  int32_t Y);

}  // namespace pelmora::draw
