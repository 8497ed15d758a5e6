#include "game/game_screen_copies.h"

#include <cstring>
#include <utility>

#include "blend/AlphaLib16.h"

namespace pelmora::screen {
namespace {

// The display layer's clipping of unscaled copies, with its 32-bit wrapping arithmetic: pos
// is the destination start, [srcLo, srcHi) the source span, [clipLo, clipHi) the clipping
// span. False when nothing is visible.
int32_t Add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t Sub32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
bool ClipAxis(int32_t& pos, int32_t& srcLo, int32_t& srcHi, int32_t clipLo, int32_t clipHi) {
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

video::Rect Normalised(video::Rect r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

bool Inside(const video::Rect& r, uint32_t width, uint32_t height) {
  return r.left <= r.right && r.top <= r.bottom && r.left >= 0 && r.top >= 0 &&
         r.right <= static_cast<int64_t>(width) && r.bottom <= static_cast<int64_t>(height);
}

// Eight pixels at a time (the compiler's portable vectors: SSE2 on x86-64, NEON on ARM).
typedef uint16_t Lanes16 __attribute__((vector_size(16)));
typedef uint16_t Lanes4 __attribute__((vector_size(8)));
constexpr int32_t kLanes = 8;

// Eight or four pixels: where the source holds the key the destination stays.
template <typename Lanes>
void KeyedLanes(const uint8_t* s, uint8_t* d, Lanes keys) {
  Lanes from, to;
  std::memcpy(&from, s, sizeof from);
  std::memcpy(&to, d, sizeof to);
  const Lanes transparent = reinterpret_cast<Lanes>(from == keys);
  to = (to & transparent) | (from & ~transparent);
  std::memcpy(d, &to, sizeof to);
}

// One row of a keyed copy. Sprites mix key and colour pixels in no pattern a branch
// predictor could follow, so each pixel picks between source and destination by a mask
// (pixels under the key are written back as they were). Most pictures are 4 to 16 pixels
// wide.
void KeyedRow(const uint8_t* s, uint8_t* d, int32_t count, uint16_t key) {
  int32_t x = 0;
  if (count >= kLanes) {
    const Lanes16 keys = Lanes16{} + key;
    for (; x + kLanes <= count; x += kLanes) KeyedLanes(s + 2 * x, d + 2 * x, keys);
  }
  if (x + 4 <= count) {
    KeyedLanes(s + 2 * x, d + 2 * x, Lanes4{} + key);
    x += 4;
  }
  for (; x < count; ++x) {
    uint16_t from, to;
    std::memcpy(&from, s + 2 * x, 2);
    std::memcpy(&to, d + 2 * x, 2);
    to = from == key ? to : from;
    std::memcpy(d + 2 * x, &to, 2);
  }
}

// One row of an opaque copy; the block faces, 16 pixels wide, in one fixed-size move.
void OpaqueRow(const uint8_t* s, uint8_t* d, int32_t count) {
  if (count == 16) {
    std::memcpy(d, s, 32);
  } else {
    std::memcpy(d, s, static_cast<size_t>(count) * 2);
  }
}

uint8_t* PixelAt(const video::SurfaceDesc& desc, int32_t x, int32_t y) {
  return static_cast<uint8_t*>(desc.pixels) + static_cast<ptrdiff_t>(y) * desc.pitch +
         static_cast<ptrdiff_t>(x) * 2;
}

}  // namespace

LockedPair::LockedPair(display::TVexaGenSurface& work, display::TVexaGenSurface& sheet)
    : work_(work), sheet_(sheet) {
  sheet_.Lock(sheetDesc_);
  work_.Lock(workDesc_);
}

LockedPair::~LockedPair() {
  work_.Unlock();
  sheet_.Unlock();
}

bool Canvas::Locked() {
  if (!tried_) {
    tried_ = true;
    if (!kit_.WorkScreen->IsLost() && !kit_.SpriteSheet->IsLost()) {
      locked_.emplace(*kit_.WorkScreen, *kit_.SpriteSheet);
      const video::SurfaceDesc& work = locked_->Work();
      const video::SurfaceDesc& sheet = locked_->Sheet();
      direct_ = work.format.bitCount == 16 && sheet.format.bitCount == 16 &&
                work.pixels != nullptr && sheet.pixels != nullptr;
    }
  }
  return locked_.has_value();
}

void Canvas::Release() {
  locked_.reset();
  tried_ = false;
  direct_ = false;
}

void Canvas::Copy(int32_t x, int32_t y, const video::Rect& srcRect, bool keyed) {
  if (!Locked() || !direct_) {
    Release();
    const uint32_t flags = video::kBltFastWait | (keyed ? video::kBltFastSrcColorKey : 0u);
    kit_.WorkScreen->BltFast(kit_.SpriteSheet, x, y, srcRect, flags);
    return;
  }
  const display::TVexaGenSurface& work = *kit_.WorkScreen;
  const video::SurfaceDesc& dest = locked_->Work();
  const video::SurfaceDesc& sheet = locked_->Sheet();
  video::Rect src = Normalised(srcRect);
  const video::Rect clip = Normalised(
      work.UseClipRect() ? work.ClipRect() : video::Rect{0, 0, work.Width(), work.Height()});
  if (!ClipAxis(x, src.left, src.right, clip.left, clip.right)) return;
  if (!ClipAxis(y, src.top, src.bottom, clip.top, clip.bottom)) return;
  // What the display service refuses: a source off the sheet, a destination off the screen.
  if (!Inside(src, sheet.width, sheet.height)) return;
  const int64_t right = int64_t{x} + (src.right - src.left);
  const int64_t bottom = int64_t{y} + (src.bottom - src.top);
  if (x < 0 || y < 0 || right > dest.width || bottom > dest.height) return;
  const int32_t width = src.right - src.left;
  const uint16_t key = static_cast<uint16_t>(kit_.SpriteSheet->ColorKey());
  for (int32_t row = 0; row < src.bottom - src.top; ++row) {
    uint8_t* d = PixelAt(dest, x, y + row);
    const uint8_t* s = PixelAt(sheet, src.left, src.top + row);
    if (keyed) {
      KeyedRow(s, d, width, key);
    } else {
      OpaqueRow(s, d, width);
    }
  }
}

void Canvas::Opaque(int32_t x, int32_t y, const video::Rect& src) {
  Copy(x, y, src, false);
}

void Canvas::Keyed(int32_t x, int32_t y, const video::Rect& src) {
  Copy(x, y, src, true);
}

void Canvas::Sprite(int32_t x, int32_t y, uint8_t alpha, int32_t effect, const video::Rect& src,
                    uint8_t mode, bool visible, bool useAlpha) {
  if (!visible) return;
  if (effect != draw::kVisualEffectBlend || alpha == 255) {
    Keyed(x, y, src);
    return;
  }
  if (!Locked()) return;
  if (useAlpha) {
    kit_.Blender->AlphaBltLocked(locked_->Work(), x, y, locked_->Sheet(), src, alpha, mode);
  } else {
    kit_.Blender->BlendBltLocked(locked_->Work(), x, y, locked_->Sheet(), src, mode);
  }
}

void Canvas::BlendBlt(int32_t x, int32_t y, const video::Rect& src, uint8_t mode) {
  if (Locked()) kit_.Blender->BlendBltLocked(locked_->Work(), x, y, locked_->Sheet(), src, mode);
}

void Canvas::BlendFill(const video::Rect& rect, uint32_t color, uint8_t mode) {
  if (Locked()) kit_.Blender->BlendFillLocked(locked_->Work(), rect, color, mode);
}

}  // namespace pelmora::screen
