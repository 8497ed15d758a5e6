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

}  // namespace pelmora::draw
