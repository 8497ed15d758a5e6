/*
 * Wraps one service surface and puts clipping, colour conversion and loss handling in front of it.
 * Copies are cut to the destination's clipping rectangle before the service sees them, except for
 * Blt on the primary surface. Colour conversion rests on the channel records that ReadPixelFormat
 * derives from surfaceDesc_, so the description has to be read first. Lock leaves its description
 * in lockedDesc_, and GetPixel reads through it while locked_ is set. A wrapper without a service
 * surface counts as lost.
 */
#include "display/vexa_gen_surface.h"

#include <cstdio>

#include "display/vexa.h"
#include "display/vexa_debug.h"

namespace pelmora::display {

using video::Rect;
using video::Result;
using namespace clipping;

namespace {

TVexaGenSurface::Channel ChannelOf(uint32_t mask) {
  TVexaGenSurface::Channel c;
  c.mask = mask;
  if (mask == 0) return c;  // loss 8, shift 32: contributes nothing
  // Finds the lowest set bit, then the length of the run of ones above it. For mask 0x07E0 the
  // shift is 5 and the run 6 bits, so an 8-bit component loses 2. The zero mask has to be gone by
  // here, or the first loop would find no bit to stop at.
  uint32_t shift = 0;
  while (!((mask >> shift) & 1u)) ++shift;
  uint32_t bits = 0;
  while (shift + bits < 32 && ((mask >> (shift + bits)) & 1u)) ++bits;
  c.shift = shift;
  c.loss = bits >= 8 ? 0 : 8 - bits;
  return c;
}

}  // namespace

// Leaves the service surface null and the size zero; the derived constructor fills them in and
// then calls ReadPixelFormat itself.
TVexaGenSurface::TVexaGenSurface(TVexa& owner) : owner_(&owner) {}

TVexaGenSurface::TVexaGenSurface(TVexa& owner, std::shared_ptr<video::Surface> surface,
                                 int32_t width, int32_t height)
    : owner_(&owner), surface_(std::move(surface)), width_(width), height_(height) {
  clipRect_ = Rect{0, 0, width, height};
  surfaceDesc_ = video::SurfaceDesc{};
  if (surface_) surface_->GetSurfaceDesc(surfaceDesc_);  // the result is not needed here
  ReadPixelFormat();
}

std::unique_ptr<TVexaGenSurface> TVexaGenSurface::CreateFromSurface(
    TVexa& owner, std::shared_ptr<video::Surface> surface, int32_t width, int32_t height) {
  return std::make_unique<TVexaGenSurface>(owner, std::move(surface), width, height);
}

TVexaGenSurface::~TVexaGenSurface() = default;

bool TVexaGenSurface::PaletteIndexed() const {
  return (surfaceDesc_.format.flags & video::kPixelPaletteIndexed8) != 0;
}

Result TVexaGenSurface::PassColorKey(uint32_t color) {
  const Result r = surface_ ? surface_->SetColorKey(color) : video::kErrSurfaceLost;
  // A refused key leaves the earlier one on record, because keyed copies made without the service
  // must use the key it really holds.
  if (r == video::kOk) {
    serviceKey_ = color;
    serviceKeyed_ = true;
  }
  return r;
}

Result TVexaGenSurface::SetColorKey(uint32_t color) {
  // Stored even when the service refuses it, so that a rebuilt surface is offered this key again.
  colorKey_ = color;
  return PassColorKey(color);
}

Result TVexaGenSurface::Fill(const Rect& rect, uint32_t color) {
  video::BltFx fx;
  fx.fillColor = color;
  // With no source surface, rect stands in as the source too, which gives Blt's clipping a pair of
  // equal size to cut.
  return Blt(nullptr, rect, rect, video::kBltColorFill | video::kBltWait, fx);
}

Result TVexaGenSurface::BltFast(TVexaGenSurface* source, int32_t x, int32_t y, const Rect& srcRect,
                                uint32_t flags) {
  Rect src = srcRect;
  // Clipping comes before the surface test, so a copy with nothing visible returns kOk even when
  // the service surface is gone.
  if (!ClipFast(x, y, src)) return video::kOk;
  if (!surface_) return video::kErrSurfaceLost;
  return surface_->BltFast(x, y, source ? source->Surface() : nullptr, &src, flags);
}

Result TVexaGenSurface::Blt(TVexaGenSurface* source, const Rect& destRect, const Rect& srcRect,
                            uint32_t flags, const video::BltFx& fx) {
  if (!surface_) return video::kErrSurfaceLost;
  video::Surface* from = source ? source->Surface() : nullptr;
  // The clipper on the visible surface keeps copies inside the window.
  if (owner_ && this == owner_->PrimarySurface()) {
    return surface_->Blt(&destRect, from, &srcRect, flags, &fx);
  }
  // Both rectangles are cut together, so that the part of the source that remains still matches
  // the part of the destination that remains.
  Rect src = Normalised(srcRect);
  Rect dest = Normalised(destRect);
  const Rect clip = Clip();
  if (!ClipScaledAxis(dest.left, dest.right, src.left, src.right, clip.left, clip.right)) {
    return video::kOk;
  }
  if (!ClipScaledAxis(dest.top, dest.bottom, src.top, src.bottom, clip.top, clip.bottom)) {
    return video::kOk;
  }
  // Mirroring reflects the source rectangle within the source surface.
  if (source && fx.effects == video::kFxMirrorLeftRight) {
    // Left and right change places so that left stays the smaller. In a source 100 wide, 10..30
    // becomes 70..90. Clipping has already run: if it cut the left edge to 15, the result is
    // 70..85, which drops the source columns that mirroring would have put at the clipped left
    // side.
    src = Rect{Sub32(source->Width(), src.right), src.top, Sub32(source->Width(), src.left),
               src.bottom};
  } else if (source && fx.effects == video::kFxMirrorUpDown) {
    src = Rect{src.left, Sub32(source->Height(), src.bottom), src.right,
               Sub32(source->Height(), src.top)};
  }
  return surface_->Blt(&dest, from, &src, flags, &fx);
}

Result TVexaGenSurface::BltToBackBuffer(const Rect& destRect, const Rect& srcRect, uint32_t flags,
                                        const video::BltFx& fx) {
  // The back buffer is looked up on each call instead of being kept, and this surface becomes the
  // source.
  TVexaGenSurface* back = owner_ ? owner_->BackBuffer() : nullptr;
  if (!back) return video::kErrSurfaceLost;
  return back->Blt(this, destRect, srcRect, flags, fx);
}

Result TVexaGenSurface::BltFastToBackBuffer(int32_t x, int32_t y, const Rect& srcRect,
                                            uint32_t flags) {
  TVexaGenSurface* back = owner_ ? owner_->BackBuffer() : nullptr;
  if (!back) return video::kErrSurfaceLost;
  return back->BltFast(this, x, y, srcRect, flags);
}

void TVexaGenSurface::Lock(video::SurfaceDesc& desc) {
  const Result r =
      surface_ ? surface_->Lock(surfaceDesc_, video::kLockWait) : video::kErrSurfaceLost;
  // locked_ and the caller's desc are set only after a successful lock.
  if (VexaCheck(r, "サーフェスがロックできません")) return;
  locked_ = true;
  // GetPixel reads through this copy, since surfaceDesc_ can be overwritten by ReadSurfaceDesc
  // while the lock is held.
  lockedDesc_ = surfaceDesc_;
  desc = surfaceDesc_;
}

Result TVexaGenSurface::Unlock() {
  const Result r = surface_ ? surface_->Unlock() : video::kErrSurfaceLost;
  VexaCheck(r, "サーフェスのアンロックに失敗しました");
  locked_ = false;
  return r;
}

// Returns 0 on failure as well, which is also a possible pixel value, so callers cannot tell the
// two apart by the result.
uint32_t TVexaGenSurface::GetPixel(int32_t x, int32_t y) {
  static const char* const kOutside = "サーフェス外のピクセルを参照しようとしました";
  if (x < 0 || x > width_ - 1 || y < 0 || y > height_ - 1) {
    VexaDebugLog(kOutside);
    return 0;
  }
  video::SurfaceDesc local;
  const video::SurfaceDesc* desc = &lockedDesc_;
  // Without a held lock, each call takes and gives back a read-only lock of its own; for many
  // pixels, call Lock first.
  if (!locked_) {
    if (!surface_ || surface_->Lock(local, video::kLockWait | video::kLockReadOnly)) return 0;
    desc = &local;
  }
  // Formats under 8 bits give 0 here and are turned away by the range test below.
  const uint32_t bpp = desc->format.bitCount / 8;
  uint32_t value = 0;
  // The wrapper's size may be larger than the memory behind it (a windowed primary surface
  // is the desktop's size): never read past what the lock gave.
  if (!desc->pixels || bpp < 1 || bpp > 4 || static_cast<uint32_t>(x) >= desc->width ||
      static_cast<uint32_t>(y) >= desc->height) {
    VexaDebugLog(kOutside);
  } else {
    const uint8_t* p = static_cast<const uint8_t*>(desc->pixels) +
                       static_cast<ptrdiff_t>(y) * desc->pitch + static_cast<size_t>(x) * bpp;
    // The lowest byte comes first: bytes 1F F8 give 0xF81F.
    for (uint32_t i = 0; i < bpp; ++i) value |= static_cast<uint32_t>(p[i]) << (8 * i);
  }
  // Only the lock taken by this call is undone; one held by the caller stays.
  if (!locked_) surface_->Unlock();
  return value;
}

uint32_t TVexaGenSurface::MakeColor(uint8_t a, uint8_t r, uint8_t g, uint8_t b) const {
  // Drops the low bits, then moves the rest into place: red 200 with mask 0xF800 gives 200 >> 3 =
  // 25, then 25 << 11 = 0xC800. A missing channel has loss 8, which turns any component into 0,
  // and the modulo keeps its shift of 32 within the range the language allows.
  auto part = [](uint8_t v, const Channel& c) {
    return (static_cast<uint32_t>(v) >> c.loss) << (c.shift % 32);
  };
  return part(a, a_) | part(r, r_) | part(g, g_) | part(b, b_);
}

uint32_t TVexaGenSurface::PixelToRGB(uint32_t pixel) const {
  if (PaletteIndexed()) {
    // A palette has 256 entries, so a larger value has no colour. Palette colours come back with
    // alpha 0.
    if (!owner_ || pixel > 255) return 0;
    const video::PaletteEntry& e = owner_->PaletteEntries()[pixel];
    return e.red + (static_cast<uint32_t>(e.green) << 8) + (static_cast<uint32_t>(e.blue) << 16);
  }
  // The reverse of MakeColor, with the lost low bits left at zero: 0xC800 under mask 0xF800 gives
  // 25, then 25 << 3 = 200. For a missing alpha channel, loss 8 plus position 24 is 32, which the
  // modulo brings back to 0.
  auto part = [pixel](const Channel& c, uint32_t at) {
    return ((pixel & c.mask) >> (c.shift % 32)) << ((c.loss + at) % 32);
  };
  return part(r_, 0) | part(g_, 8) | part(b_, 16) | part(a_, 24);
}

bool TVexaGenSurface::IsLost() {
  return !surface_ || surface_->IsLost() != video::kOk;
}

Result TVexaGenSurface::Restore() {
  if (!IsLost()) return video::kOk;
  // A wrapper with no service surface has nothing to restore and stays lost until a new one is
  // made.
  return surface_ ? surface_->Restore() : video::kErrSurfaceLost;
}

Result TVexaGenSurface::ReadSurfaceDesc(video::SurfaceDesc& desc) {
  surfaceDesc_ = video::SurfaceDesc{};
  const Result r = surface_ ? surface_->GetSurfaceDesc(surfaceDesc_) : video::kErrSurfaceLost;
  VexaCheck(r, "サーフェス情報の取得に失敗しました");
  desc = surfaceDesc_;
  return r;
}

void TVexaGenSurface::ReadPixelFormat() {
  // Works from the stored description and does not ask the service, so it must run again if the
  // format there changes.
  const video::PixelFormat& f = surfaceDesc_.format;
  a_ = ChannelOf(f.aMask);
  r_ = ChannelOf(f.rMask);
  g_ = ChannelOf(f.gMask);
  b_ = ChannelOf(f.bMask);
  char text[96];
  std::snprintf(text, sizeof text, "PixelFormat: AMask=%.8x RMask=%.8x GMask=%.8x BMask=%.8x",
                a_.mask, r_.mask, g_.mask, b_.mask);
  VexaTrace(text);
}

}  // namespace pelmora::display
