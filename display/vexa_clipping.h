// The clipping arithmetic of the display layer's copies, on the destination's clipping
// rectangle: unscaled copies move the source's edges with the destination's, scaled ones in
// proportion. Inline: batches of small copies clip each one.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/video/video_service.h"

namespace pelmora::display::clipping {

// The clipping arithmetic works in 32 bits and wraps, so that huge rectangles give a wrong
// rectangle (which the service refuses) rather than undefined behaviour.
inline int32_t Add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t Sub32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t Mul32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Truncates toward zero.
inline int32_t Div32(int32_t a, int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return Sub32(0, a);
  return a / b;
}

inline video::Rect Normalised(video::Rect r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// One axis of the unscaled copy: pos is the destination start, [srcLo, srcHi) the source
// span, [clipLo, clipHi) the clipping span. False when nothing is visible.
inline bool ClipFastAxis(int32_t& pos, int32_t& srcLo, int32_t& srcHi, int32_t clipLo,
                         int32_t clipHi) {
  const int32_t destEnd = Add32(pos, Sub32(srcHi, srcLo));
  if (clipHi < pos || destEnd < clipLo) return false;
  const int32_t oldHi = srcHi;
  if (clipHi < destEnd) srcHi = Sub32(Add32(clipHi, srcLo), pos);
  if (pos < clipLo) {
    srcLo = Sub32(oldHi, Sub32(destEnd, clipLo));
    pos = clipLo;
  }
  return true;
}

// One axis of the scaled copy; the source edges move in proportion.
inline bool ClipScaledAxis(int32_t& dLo, int32_t& dHi, int32_t& sLo, int32_t& sHi, int32_t clipLo,
                           int32_t clipHi) {
  const int32_t sw = Sub32(sHi, sLo);
  const int32_t dw = Sub32(dHi, dLo);
  const int32_t oldDHi = dHi;
  const int32_t oldSHi = sHi;
  if (clipHi < dLo || dHi < clipLo) return false;
  if (clipHi < dHi) {
    sHi = Add32(Div32(Mul32(Sub32(clipHi, dLo), sw), dw), sLo);
    dHi = clipHi;
  }
  if (dLo < clipLo) {
    sLo = Sub32(oldSHi, Div32(Mul32(Sub32(oldDHi, clipLo), sw), dw));
    dLo = clipLo;
  }
  return true;
}

}  // namespace pelmora::display::clipping
