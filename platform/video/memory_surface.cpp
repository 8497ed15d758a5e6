/*
 * Carries out fills, copies, flips, locks and loss on a byte vector in main memory. Blt and
 * BltFast test the surfaces' state first and the rectangles next, then hand over to FillRect or
 * CopyRect, which check no bounds themselves; Flip copies the whole back buffer through the same
 * CopyRect. Blits that drew something, unlocks and DC releases end in ContentChanged and a flip
 * ends in Flipped, the hooks through which a derived class shows the picture. The loss flag, the
 * lock count and the DC flag decide together what is refused: a lost surface must be restored, and
 * a busy one released, before it can be drawn to or flipped.
 */
#include "platform/video/memory_surface.h"

#include <algorithm>
#include <cstring>

namespace pelmora::video {

PixelFormat Format565() {
  return PixelFormat{kPixelRgb, 16, 0xF800, 0x07E0, 0x001F, 0};
}
// The masks cover 0x7FFF, so the top bit of each pixel belongs to no colour.
PixelFormat Format555() {
  return PixelFormat{kPixelRgb, 16, 0x7C00, 0x03E0, 0x001F, 0};
}
PixelFormat FormatIndexed8() {
  return PixelFormat{kPixelPaletteIndexed8, 8, 0, 0, 0, 0};
}

// Both flags must be set, since a size without its flag does not count as given.
bool OffscreenSizeValid(const SurfaceDesc& desc) {
  return (desc.flags & kDescWidth) && (desc.flags & kDescHeight) && desc.width > 0 &&
         desc.height > 0 && desc.width <= kMaxSurfaceSide && desc.height <= kMaxSurfaceSide;
}

// A null pointer leaves the entries zeroed; any other must have 256 entries to read.
MemoryPalette::MemoryPalette(const PaletteEntry* entries256) {
  if (entries256) std::copy(entries256, entries256 + entries_.size(), entries_.begin());
}

Result MemoryPalette::SetEntries(uint32_t first, const PaletteEntry* entries, uint32_t count) {
  // The room left is found by subtraction because first + count could wrap. With first 250, a
  // count of 6 passes and 7 is refused; first 256 passes only with count 0, which writes nothing.
  if (!entries || first > entries_.size() || count > entries_.size() - first) {
    return kErrInvalidParams;
  }
  std::copy(entries, entries + count, entries_.begin() + first);
  return kOk;
}

namespace {

bool Normalised(const Rect& r) {
  return r.left <= r.right && r.top <= r.bottom;
}

// Right and bottom are exclusive, so a right edge equal to the width still fits. The sides are
// widened to 64 bits to keep the comparison with signed edges a signed one.
bool Inside(const Rect& r, uint32_t width, uint32_t height) {
  return Normalised(r) && r.left >= 0 && r.top >= 0 && r.right <= static_cast<int64_t>(width) &&
         r.bottom <= static_cast<int64_t>(height);
}

bool Empty(const Rect& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

Rect Whole(uint32_t width, uint32_t height) {
  return Rect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

// Clips dst (normalised) to the surface; false when nothing of it is left. Worked out in 64
// bits: the visible surface takes rectangles unclipped, however far out they reach.
bool ClipToSurface(Rect& dst, uint32_t width, uint32_t height) {
  const int64_t left = std::max<int64_t>(dst.left, 0);
  const int64_t top = std::max<int64_t>(dst.top, 0);
  const int64_t right = std::min<int64_t>(dst.right, width);
  const int64_t bottom = std::min<int64_t>(dst.bottom, height);
  if (right <= left || bottom <= top) return false;
  dst = Rect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
             static_cast<int32_t>(bottom)};
  return true;
}

// Clips dst to the surface and moves the matching edges of src (inside its surface) with it,
// keeping the scale.
bool ClipScaled(Rect& dst, Rect& src, uint32_t width, uint32_t height) {
  const Rect d0 = dst;
  const Rect s0 = src;
  // An empty dst fails here too, so the divisions below have a width and height above zero.
  if (!ClipToSurface(dst, width, height)) return false;
  const int64_t dw = int64_t{d0.right} - d0.left;
  const int64_t dh = int64_t{d0.bottom} - d0.top;
  const int64_t sw = int64_t{s0.right} - s0.left;
  const int64_t sh = int64_t{s0.bottom} - s0.top;
  // The edges are measured from the unclipped rectangles. With dst -10..30, src 0..20 and a
  // surface 100 wide, dst becomes 0..30 and src.left becomes 10 * 20 / 40 = 5, while src.right
  // stays 20.
  src.left = static_cast<int32_t>(s0.left + (int64_t{dst.left} - d0.left) * sw / dw);
  src.right = static_cast<int32_t>(s0.left + (int64_t{dst.right} - d0.left) * sw / dw);
  src.top = static_cast<int32_t>(s0.top + (int64_t{dst.top} - d0.top) * sh / dh);
  src.bottom = static_cast<int32_t>(s0.top + (int64_t{dst.bottom} - d0.top) * sh / dh);
  return true;
}

inline uint32_t LoadPixel(const uint8_t* p, uint32_t bpp) {
  // Starts at zero so that the bytes a narrow pixel lacks compare as zero; bpp may be at most 4.
  uint32_t v = 0;
  std::memcpy(&v, p, bpp);  // little-endian machine: low bytes first
  return v;
}

inline void StorePixel(uint8_t* p, uint32_t bpp, uint32_t v) {
  std::memcpy(p, &v, bpp);
}

// count pixels of one value.
void FillRow16(uint8_t* d, int64_t count, uint16_t color) {
  // Adding the scalar to a zero vector spreads the colour over all eight lanes. A row of 11 pixels
  // takes one vector store, then three single ones.
  const rows::Lanes16 colors = rows::Lanes16{} + color;
  int64_t x = 0;
  for (; x + rows::kLanes <= count; x += rows::kLanes) {
    std::memcpy(d + 2 * x, &colors, sizeof colors);
  }
  for (; x < count; ++x) std::memcpy(d + 2 * x, &color, 2);
}

// One row of a scaled copy: pixel x comes from source column columns[x].
void ScaledRow16(const uint8_t* s, uint8_t* d, const int32_t* columns, int64_t count, bool keyed,
                 uint16_t key) {
  for (int64_t x = 0; x < count; ++x) {
    uint16_t v;
    std::memcpy(&v, s + 2 * columns[x], 2);
    if (keyed && v == key) continue;
    std::memcpy(d + 2 * x, &v, 2);
  }
}

}  // namespace

// The size members build on one another, so bytesPerPixel_, pitch_ and pixels_ must stay declared
// in that order. A row of 3 pixels at 16 bits holds 6 bytes and gets a pitch of 8. Depths under 8
// bits still take one byte per pixel.
MemorySurface::MemorySurface(uint32_t width, uint32_t height, const PixelFormat& format,
                             uint32_t caps)
    : width_(width),
      height_(height),
      format_(format),
      caps_(caps),
      bytesPerPixel_(std::max<uint32_t>(1, format.bitCount / 8)),
      // Rows start on 4-byte boundaries, as display memory usually does; code that walks
      // the pixels must use the pitch.
      pitch_(static_cast<int32_t>((width * bytesPerPixel_ + 3) & ~3u)),
      pixels_(static_cast<size_t>(pitch_) * height, 0) {}

uint32_t MemorySurface::PixelAt(uint32_t x, uint32_t y) const {
  return LoadPixel(Row(y) + static_cast<size_t>(x) * bytesPerPixel_, bytesPerPixel_);
}

// The surface's own state comes before CheckOp, so a lost or busy surface gives its own error and
// the backend is not asked.
Result MemorySurface::Usable(Op op) {
  if (lost_) return kErrSurfaceLost;
  if (Busy()) return kErrSurfaceBusy;
  return CheckOp(op);
}

void MemorySurface::FillRect(const Rect& dst, uint32_t color) {
  // The first row is written before the loop looks at the height, so a rectangle without rows must
  // stop here.
  if (Empty(dst)) return;
  const uint32_t bpp = bytesPerPixel_;
  const size_t rowBytes = static_cast<size_t>(dst.right - dst.left) * bpp;
  uint8_t* first = Row(dst.top) + static_cast<size_t>(dst.left) * bpp;
  if (bpp == 2) {
    FillRow16(first, dst.right - dst.left, static_cast<uint16_t>(color));
  } else if (bpp == 1) {
    std::memset(first, static_cast<uint8_t>(color), rowBytes);
  } else {
    for (uint8_t* p = first; p < first + rowBytes; p += bpp) StorePixel(p, bpp, color);
  }
  // Every other row is the first one again.
  for (int32_t y = dst.top + 1; y < dst.bottom; ++y) {
    std::memcpy(Row(y) + static_cast<size_t>(dst.left) * bpp, first, rowBytes);
  }
}

void MemorySurface::CopyRect(const Rect& dst, const MemorySurface& src, const Rect& srcRect,
                             bool keyed) {
  const uint32_t bpp = bytesPerPixel_;
  const int64_t dw = dst.right - dst.left;
  const int64_t dh = dst.bottom - dst.top;
  const int64_t sw = srcRect.right - srcRect.left;
  const int64_t sh = srcRect.bottom - srcRect.top;
  // The key belongs to the source surface, not to the one drawn on.
  const uint32_t key = src.colorKey_;
  const bool scaled = dw != sw || dh != sh;
  const size_t rowBytes = static_cast<size_t>(dw) * bpp;

  // A copy within one surface goes through a snapshot of the source rows, so that
  // overlapping rectangles read what was there before the copy.
  std::vector<uint8_t> snapshot;
  const uint8_t* srcBase = src.pixels_.data();
  int64_t srcPitch = src.pitch_;
  int64_t srcTop = 0;
  if (&src == this) {
    const size_t srcRowBytes = static_cast<size_t>(sw) * bpp;
    snapshot.resize(srcRowBytes * static_cast<size_t>(sh));
    for (int64_t y = 0; y < sh; ++y)
      std::memcpy(
          snapshot.data() + y * srcRowBytes,
          Row(static_cast<uint32_t>(srcRect.top + y)) + static_cast<size_t>(srcRect.left) * bpp,
          srcRowBytes);
    srcBase = snapshot.data();
    srcPitch = static_cast<int64_t>(srcRowBytes);
    srcTop = srcRect.top;  // the snapshot starts at the rectangle's corner
  }
  // Snapshot rows hold just the rectangle's columns, so their left edge is 0.
  const int64_t srcLeft = (&src == this) ? 0 : srcRect.left;

  // Nearest-neighbour columns of a scaled copy, worked out once for all rows.
  std::vector<int32_t> columns;
  if (scaled) {
    columns.resize(static_cast<size_t>(dw));
    // Going from 2 columns to 4 gives 0, 0, 1, 1; going from 4 to 2 gives 0, 2.
    for (int64_t x = 0; x < dw; ++x) columns[x] = static_cast<int32_t>(x * sw / dw);
  }

  // No source row is -1, so the first row is really copied.
  int64_t previousSy = -1;
  const uint8_t* previousRow = nullptr;
  for (int64_t row = 0; row < dh; ++row) {
    // In a snapshot the first row is 0, in another surface srcRect.top. Stretching 2 rows to 4
    // reads rows 0, 0, 1, 1 from there.
    const int64_t sy = srcRect.top - srcTop + (scaled ? row * sh / dh : row);
    const uint8_t* s = srcBase + sy * srcPitch + srcLeft * bpp;
    uint8_t* d = Row(static_cast<uint32_t>(dst.top + row)) + static_cast<size_t>(dst.left) * bpp;
    // Keyed copies are left out: the row just written also holds destination pixels that showed
    // through the key, and these differ from row to row.
    if (!keyed && sy == previousSy) {
      // An enlarged copy shows the same source row again: it is the row just written.
      std::memcpy(d, previousRow, rowBytes);
      continue;
    }
    previousSy = sy;
    previousRow = d;
    if (!scaled) {
      if (!keyed) {
        if (bpp == 2) {
          CopyRow16(s, d, dw);
        } else {
          std::memcpy(d, s, rowBytes);
        }
      } else if (bpp == 2) {
        KeyedRow16(s, d, dw, static_cast<uint16_t>(key));
      } else {
        for (int64_t x = 0; x < dw; ++x) {
          const uint32_t v = LoadPixel(s + x * bpp, bpp);
          if (v != key) StorePixel(d + x * bpp, bpp, v);
        }
      }
      continue;
    }
    if (bpp == 2) {
      ScaledRow16(s, d, columns.data(), dw, keyed, static_cast<uint16_t>(key));
      continue;
    }
    for (int64_t x = 0; x < dw; ++x) {
      const uint32_t v = LoadPixel(s + columns[x] * bpp, bpp);
      if (!keyed || v != key) StorePixel(d + x * bpp, bpp, v);
    }
  }
}

Result MemorySurface::Blt(const Rect* dst, Surface* src, const Rect* srcRect, uint32_t flags,
                          const BltFx* fx) {
  if (Result r = Usable(Op::Blt)) return r;
  Rect d = dst ? *dst : Whole(width_, height_);

  // A fill does not look at src, which may be null.
  if (flags & kBltColorFill) {
    if (!fx) return kErrInvalidParams;
    if (!Inside(d, width_, height_)) {
      if (!hasClipper_ || !Normalised(d)) return kErrInvalidRect;
      // With a clipper, a fill wholly outside succeeds, draws nothing and reports no change.
      if (!ClipToSurface(d, width_, height_)) return kOk;
    }
    FillRect(d, fx->fillColor);
    ContentChanged();
    return kOk;
  }

  // The cast also yields null for a null src, so both cases are refused here.
  auto* s = dynamic_cast<MemorySurface*>(src);
  if (!s) return kErrInvalidParams;
  if (s->lost_) return kErrSurfaceLost;
  // When a surface copies onto itself, Usable has already made this test.
  if (s != this && s->Busy()) return kErrSurfaceBusy;
  // Only the pixel size has to match; the copy moves raw values and converts no colours.
  if (s->bytesPerPixel_ != bytesPerPixel_) return kErrInvalidParams;
  Rect sr = srcRect ? *srcRect : Whole(s->width_, s->height_);
  // The source must fit even with a clipper, which applies to the destination alone.
  if (!Inside(sr, s->width_, s->height_) || !Normalised(d)) return kErrInvalidRect;
  if (!Inside(d, width_, height_)) {
    if (!hasClipper_) return kErrInvalidRect;
    if (!ClipScaled(d, sr, width_, height_)) return kOk;
  }
  // Clipping can round the source away: one column stretched over 95..105 on a surface 100 wide
  // keeps 5 * 1 / 10 = 0 columns, and nothing is drawn.
  if (Empty(d) || Empty(sr)) return kOk;
  CopyRect(d, *s, sr, (flags & kBltKeySrc) && s->hasColorKey_);
  ContentChanged();
  return kOk;
}

Result MemorySurface::BltFast(int32_t x, int32_t y, Surface* src, const Rect* srcRect,
                              uint32_t flags) {
  if (Result r = Usable(Op::BltFast)) return r;
  auto* s = dynamic_cast<MemorySurface*>(src);
  if (!s) return kErrInvalidParams;
  if (s->lost_) return kErrSurfaceLost;
  if (s != this && s->Busy()) return kErrSurfaceBusy;
  if (s->bytesPerPixel_ != bytesPerPixel_) return kErrInvalidParams;
  const Rect sr = srcRect ? *srcRect : Whole(s->width_, s->height_);
  // A clipper makes no difference here: a copy reaching over the edge is refused whole.
  if (!UnscaledCopyFits(sr, s->width_, s->height_, x, y, width_, height_)) return kErrInvalidRect;
  // The sums cannot overflow, as the check above has placed both edges within the surface.
  const Rect d{x, y, x + (sr.right - sr.left), y + (sr.bottom - sr.top)};
  if (Empty(d)) return kOk;
  CopyRect(d, *s, sr, (flags & kBltFastSrcColorKey) && s->hasColorKey_);
  ContentChanged();
  return kOk;
}

Result MemorySurface::Flip(uint32_t) {
  if (!back_) return kErrNotFlippable;
  if (lost_ || back_->lost_) return kErrSurfaceLost;
  if (Busy() || back_->Busy()) return kErrSurfaceBusy;
  // Asked before the copy, so a refused flip leaves the visible picture as it was.
  if (Result r = CheckOp(Op::Flip)) return r;
  const Rect whole = Whole(width_, height_);
  // One rectangle serves both surfaces, which relies on the back buffer having the same size. Its
  // colour key is ignored.
  CopyRect(whole, *back_, whole, false);
  return Flipped();
}

Result MemorySurface::GetAttachedBackBuffer(std::shared_ptr<Surface>& out) {
  if (!back_) return kErrNotFlippable;
  out = back_;
  return kOk;
}

Result MemorySurface::SetColorKey(uint32_t key) {
  if (Result r = CheckOp(Op::SetColorKey)) return r;
  hasColorKey_ = true;
  // Pixels are loaded with zero high bytes, so a key with stray high bits would match none: at 16
  // bits 0x1F81F is kept as 0xF81F. Four-byte pixels skip the mask because a shift by 32 is
  // undefined.
  colorKey_ = bytesPerPixel_ >= 4 ? key : key & ((1u << (8 * bytesPerPixel_)) - 1);
  return kOk;
}

// Works on lost and busy surfaces too, as it does not touch the pixels.
Result MemorySurface::GetSurfaceDesc(SurfaceDesc& desc) {
  if (Result r = CheckOp(Op::GetSurfaceDesc)) return r;
  desc = SurfaceDesc{};
  desc.flags = kDescCaps | kDescWidth | kDescHeight;
  desc.width = width_;
  desc.height = height_;
  desc.pitch = pitch_;
  desc.caps = caps_;
  desc.format = format_;
  return kOk;
}

Result MemorySurface::Lock(SurfaceDesc& desc, uint32_t) {
  if (lost_) return kErrSurfaceLost;
  if (dcHeld_) return kErrSurfaceBusy;
  if (Result r = CheckOp(Op::Lock)) return r;
  // Locks nest, and the surface stays busy until as many unlocks have succeeded.
  ++lockCount_;
  GetSurfaceDesc(desc);
  // The vector keeps its size after construction, so this pointer holds as long as the surface
  // lives.
  desc.pixels = pixels_.data();
  return kOk;
}

Result MemorySurface::Unlock() {
  // A refused unlock leaves the lock in place. Loss is not tested, so a lock taken before the loss
  // can still be given back.
  if (Result r = CheckOp(Op::Unlock)) return r;
  if (lockCount_ == 0) return kErrNotLocked;
  --lockCount_;
  // Runs at every unlock, even while outer locks remain.
  ContentChanged();
  return kOk;
}

Result MemorySurface::GetDC(SurfaceDesc& desc) {
  if (lost_) return kErrSurfaceLost;
  // Unlike Lock this does not nest: an open lock or a DC already held refuses it.
  if (Busy()) return kErrSurfaceBusy;
  if (Result r = CheckOp(Op::GetDC)) return r;
  dcHeld_ = true;
  GetSurfaceDesc(desc);
  desc.pixels = pixels_.data();
  return kOk;
}

Result MemorySurface::ReleaseDC() {
  if (Result r = CheckOp(Op::ReleaseDC)) return r;
  if (!dcHeld_) return kErrNotLocked;
  dcHeld_ = false;
  ContentChanged();
  return kOk;
}

Result MemorySurface::IsLost() {
  return lost_ ? kErrSurfaceLost : kOk;
}

Result MemorySurface::Restore() {
  if (Result r = CheckOp(Op::Restore)) return r;
  if (lost_) {
    // The memory comes back with whatever was in it: make that visible rather than
    // quietly keeping the old picture, so a missing reload shows.
    std::fill(pixels_.begin(), pixels_.end(), static_cast<uint8_t>(0xA5));
    lost_ = false;
  }
  // The back buffer is restored even if this surface was not lost. If that fails, its error is
  // returned although this surface is already usable again.
  return back_ ? back_->Restore() : kOk;
}

Result MemorySurface::SetClipper(Clipper* clipper) {
  if (Result r = CheckOp(Op::SetClipper)) return r;
  // Only the presence of a clipper is kept; clipping goes by the surface's bounds. Null turns it
  // off.
  hasClipper_ = clipper != nullptr;
  return kOk;
}

// The palette is not stored, so indexed pixels stay plain indices here.
Result MemorySurface::SetPalette(Palette*) {
  return CheckOp(Op::SetPalette);
}

}  // namespace pelmora::video
