// The icon's pictures for desktops that want pixels: the hand-drawn SVG in packaging/ drawn
// at a given size. Only what that drawing uses is understood (rect with rounded corners and
// rotation, circle, a path of straight lines, groups, linear and radial gradients, opacity,
// round caps and dashes); anything else is an error naming it, so a change to the drawing
// that this renderer would get wrong stops the build instead of shipping a wrong picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelmora::icon {

// 8-bit RGBA, not premultiplied, top row first.
struct Picture {
  int size = 0;
  std::vector<uint8_t> rgba;  // size * size * 4
};

// Draws SVG text at size x size pixels (the view box scaled to fit). Returns false with a
// reason in why when the text holds something this renderer does not draw.
bool RenderSvg(const std::string& svg, int size, Picture& out, std::string& why);

// The picture as a PNG file's bytes.
std::vector<uint8_t> EncodePng(const Picture& picture);

}  // namespace pelmora::icon
