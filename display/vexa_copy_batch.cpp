/*
 * Makes unscaled copies directly in locked pixel memory and hands the ones it cannot make that way
 * to the destination's own BltFast. Lock tries the surfaces once and keeps the outcome in tried_,
 * locked_ and direct_; Release clears all three, so the next copy tries again. A direct copy is
 * clipped first, then checked against the locked sizes, then moved row by row.
 */
#include "display/vexa_copy_batch.h"

#include <cstddef>

#include "platform/video/pixel_copy.h"

namespace pelmora::display {

bool TVexaCopyBatch::Lock() {
  if (!tried_) {
    tried_ = true;
    if (!dest_.IsLost() && !source_.IsLost()) {
      source_.Lock(sourceDesc_);
      // One surface given as both ends is locked only once, and both descriptions then show the
      // same pixels.
      if (Apart()) {
        dest_.Lock(destDesc_);
      } else {
        destDesc_ = sourceDesc_;
      }
      locked_ = true;
      // A copy within one surface is left to the service, which reads what was there before.
      direct_ = Apart() && destDesc_.format.bitCount == 16 && sourceDesc_.format.bitCount == 16 &&
                destDesc_.pixels != nullptr && sourceDesc_.pixels != nullptr;
    }
  }
  return locked_;
}

void TVexaCopyBatch::Release() {
  if (locked_) {
    if (Apart()) dest_.Unlock();
    source_.Unlock();
  }
  tried_ = locked_ = direct_ = false;
}

video::Result TVexaCopyBatch::BltFast(int32_t x, int32_t y, const video::Rect& srcRect,
                                      uint32_t flags) {
  // Once the pixels are held, every copy goes straight to them.
  if (!direct_ && !(Lock() && direct_)) {
    // The service gets the copy with no lock of the batch left on either surface. This also ends a
    // lock the caller took through Lock().
    Release();
    return dest_.BltFast(&source_, x, y, srcRect, flags);
  }
  video::Rect src = srcRect;
  if (!dest_.ClipFast(x, y, src)) return video::kOk;
  // A clipping rectangle set by hand may reach past the surface, so the clipped copy is tested
  // against the locked sizes before any address is formed.
  if (!video::UnscaledCopyFits(src, sourceDesc_.width, sourceDesc_.height, x, y, destDesc_.width,
                               destDesc_.height)) {
    return video::kErrInvalidRect;
  }
  uint32_t key = 0;
  const bool keyed = (flags & video::kBltFastSrcColorKey) && source_.ServiceColorKey(key);
  const int64_t width = src.right - src.left;
  // Pitch counts bytes and a pixel takes two: x 3, y 2 at pitch 640 starts at byte 2 * 640 + 3 * 2
  // = 1286.
  uint8_t* d = static_cast<uint8_t*>(destDesc_.pixels) +
               static_cast<ptrdiff_t>(y) * destDesc_.pitch + static_cast<ptrdiff_t>(x) * 2;
  const uint8_t* s = static_cast<const uint8_t*>(sourceDesc_.pixels) +
                     static_cast<ptrdiff_t>(src.top) * sourceDesc_.pitch +
                     static_cast<ptrdiff_t>(src.left) * 2;
  for (int32_t row = src.top; row < src.bottom; ++row) {
    if (keyed) {
      video::KeyedRow16(s, d, width, static_cast<uint16_t>(key));
    } else {
      video::CopyRow16(s, d, width);
    }
    d += destDesc_.pitch;
    s += sourceDesc_.pitch;
  }
  return video::kOk;
}

}  // namespace pelmora::display
