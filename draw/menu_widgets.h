// The pieces every menu is made of, drawn afresh each frame: the hover test with its pulsing
// highlight, the click test with auto-repeat while a button is held, the drifting backdrop and
// the game's own pointer. The help line is in show_help.h.
#pragma once

#include <cstdint>
#include <functional>

#include "draw/draw_kit.h"

namespace pelmora::draw {

// The pulsing highlight alone: full blue and a green that swings with the pulse (0..31),
// added onto the rectangle whatever the visual effect setting says.
void DrawHighlight(DrawKit& Kit, int32_t PulseCounter, int32_t X, int32_t Y, int32_t W, int32_t H);
// The highlight colour of a pulse: low byte blue 255, second byte green.
uint32_t HighlightColor(int32_t PulseCounter);

// True when (MouseX, MouseY) lies in X <= x < X + W, Y <= y < Y + H; the highlight is then
// drawn there.
bool MenuItemHit(DrawKit& Kit, int32_t PulseCounter, int32_t MouseX, int32_t MouseY, int32_t X,
                 int32_t Y, int32_t W, int32_t H);

// Whether the hovered item counts as clicked this frame: the first frame of a press, then,
// after about half a second of holding, about thirty times a second. Ask only for the hovered
// item, at most once a frame.
bool MenuClick(bool LeftButtonDown, bool RightButtonDown, int32_t& ClickHoldFrames,
               int32_t CurrentFps);

// The whole work screen covered with the 40x40 tile, drifting half a pixel a frame up and to
// the left; BackdropScroll (0..79) is its phase and advances by one.
void DrawMenuBackdrop(DrawKit& Kit, int32_t& BackdropScroll);

// The game's pointer with its hot spot at (X, Y), kept inside the 320x240 screen: a position
// past the right or bottom edge is drawn at the edge and the system pointer is moved there.
void DrawPointer(DrawKit& Kit, int32_t X, int32_t Y,
                 const std::function<void(int32_t, int32_t)>& MoveSystemPointer);

}  // namespace pelmora::draw
