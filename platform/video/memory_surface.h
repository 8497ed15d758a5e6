// A surface held in plain memory: the pixels of every surface of both video backends.
// Copies, colour fills, colour keys, locks, loss and the flip chain are done here; a backend
// derives from it for what is its own (presenting the visible surface, refusing operations in
// tests).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/video/pixel_copy.h"
#include "platform/video/video_service.h"

namespace pelmora::video {

// 5-6-5 and 5-5-5 16-bit layouts, and 8-bit palette indices.
PixelFormat Format565();
PixelFormat Format555();
PixelFormat FormatIndexed8();

// Larger off-screen surfaces are refused rather than allocated.
constexpr uint32_t kMaxSurfaceSide = 8192;
// An off-screen request names its width and height, each within 1..kMaxSurfaceSide.
bool OffscreenSizeValid(const SurfaceDesc& desc);

// The 256 entries of a palette, kept in memory: what both backends' palettes are.
class MemoryPalette : public Palette {
 public:
  explicit MemoryPalette(const PaletteEntry* entries256);
  Result SetEntries(uint32_t first, const PaletteEntry* entries, uint32_t count) override;
  const std::array<PaletteEntry, 256>& Entries() const { return entries_; }

 private:
  std::array<PaletteEntry, 256> entries_{};
};

class MemorySurface : public Surface {
 public:
  // Operations a backend may refuse through CheckOp (tests make them fail on purpose).
  enum class Op {
    Blt,
    BltFast,
    Flip,
    SetColorKey,
    Lock,
    Unlock,
    GetSurfaceDesc,
    GetDC,
    ReleaseDC,
    Restore,
    SetClipper,
    SetPalette,
  };

  MemorySurface(uint32_t width, uint32_t height, const PixelFormat& format, uint32_t caps);

  Result Blt(const Rect* dst, Surface* src, const Rect* srcRect, uint32_t flags,
             const BltFx* fx) override;
  Result BltFast(int32_t x, int32_t y, Surface* src, const Rect* srcRect, uint32_t flags) override;
  // Flip chain only: the back buffer's picture becomes the visible one (copied, so the back
  // buffer keeps what was drawn), then Flipped() shows it.
  Result Flip(uint32_t flags) override;
  Result GetAttachedBackBuffer(std::shared_ptr<Surface>& out) override;
  Result SetColorKey(uint32_t key) override;
  Result Lock(SurfaceDesc& desc, uint32_t flags) override;
  Result Unlock() override;
  Result GetSurfaceDesc(SurfaceDesc& desc) override;
  Result GetDC(SurfaceDesc& desc) override;
  Result ReleaseDC() override;
  Result IsLost() override;
  // Restoring a flip chain's primary restores its back buffer too.
  Result Restore() override;
  Result SetClipper(Clipper* clipper) override;
  Result SetPalette(Palette* palette) override;

  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  int32_t Pitch() const { return pitch_; }
  uint32_t BytesPerPixel() const { return bytesPerPixel_; }
  const PixelFormat& Format() const { return format_; }
  uint32_t Caps() const { return caps_; }
  uint8_t* Row(uint32_t y) { return pixels_.data() + static_cast<size_t>(y) * pitch_; }
  const uint8_t* Row(uint32_t y) const { return pixels_.data() + static_cast<size_t>(y) * pitch_; }
  uint32_t PixelAt(uint32_t x, uint32_t y) const;
  bool HasColorKey() const { return hasColorKey_; }
  uint32_t ColorKeyValue() const { return colorKey_; }
  bool Busy() const { return lockCount_ > 0 || dcHeld_; }
  // A surface with a clipper clips blits to its bounds instead of refusing them.
  bool HasClipper() const { return hasClipper_; }

  // The memory is taken away (the backend's loss); Restore gives it back.
  void MarkLost() { lost_ = true; }

  // Makes this (the primary surface of a full-screen display) a flip chain with back as its
  // one back buffer, of the same size and format.
  void AttachBackBuffer(std::shared_ptr<MemorySurface> back) { back_ = std::move(back); }
  MemorySurface* BackBuffer() const { return back_.get(); }

 protected:
  // kOk lets the operation run; anything else is returned in its place.
  virtual Result CheckOp(Op) { return kOk; }
  // Called after the pixels changed through a blit or an unlock (the visible surface
  // shows them).
  virtual void ContentChanged() {}
  // Called once a flip has put the back buffer's picture in place (the visible surface shows
  // it in step with the display); anything but kOk is the flip's result.
  virtual Result Flipped() { return kOk; }

 private:
  Result Usable(Op op);
  // The copy itself, on rectangles already checked against both surfaces.
  void CopyRect(const Rect& dst, const MemorySurface& src, const Rect& srcRect, bool keyed);
  void FillRect(const Rect& dst, uint32_t color);

  uint32_t width_;
  uint32_t height_;
  PixelFormat format_;
  uint32_t caps_;
  uint32_t bytesPerPixel_;
  int32_t pitch_;
  std::vector<uint8_t> pixels_;
  bool hasColorKey_ = false;
  uint32_t colorKey_ = 0;
  int lockCount_ = 0;
  bool dcHeld_ = false;
  bool lost_ = false;
  bool hasClipper_ = false;
  std::shared_ptr<MemorySurface> back_;
};

}  // namespace pelmora::video
