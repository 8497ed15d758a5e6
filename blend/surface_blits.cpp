// The blender's operations on unlocked surfaces: each locks what it needs for the one call.
// Kept apart from the locked variants so that code using only those does not pull in the
// display layer.
#include "blend/AlphaLib16.h"
#include "display/vexa_gen_surface.h"

namespace pelmora::blend {
namespace {

// Holds one surface locked for the lifetime of the guard.
class LockedSurface {
 public:
  explicit LockedSurface(display::TVexaGenSurface& surface) : surface_(surface) {
    surface_.Lock(desc_);
  }
  ~LockedSurface() { surface_.Unlock(); }
  LockedSurface(const LockedSurface&) = delete;
  LockedSurface& operator=(const LockedSurface&) = delete;

  const video::SurfaceDesc& Desc() const { return desc_; }

 private:
  display::TVexaGenSurface& surface_;
  video::SurfaceDesc desc_;
};

// Locks the source, then the destination, and runs blend on both descriptions; the guards
// unlock the destination first, then the source. A surface blended onto itself is locked
// once. Lost surfaces are skipped: the display layer restores them and the game redraws
// everything next frame.
template <typename Blend>
void WithBothLocked(display::TVexaGenSurface& dest, display::TVexaGenSurface& source, Blend blend) {
  if (dest.IsLost() || source.IsLost()) return;
  LockedSurface src(source);
  if (&dest == &source) {
    blend(src.Desc(), src.Desc());
    return;
  }
  LockedSurface dst(dest);
  blend(dst.Desc(), src.Desc());
}

}  // namespace

void Talpha16::DetectPixelFormat(display::TVexaGenSurface& Surface) {
  LockedSurface locked(Surface);
  DetectPixelFormat(locked.Desc());
}

void Talpha16::BlendBlt(display::TVexaGenSurface& Dest, int32_t X, int32_t Y,
                        display::TVexaGenSurface& Source, const video::Rect& SrcRect,
                        uint8_t Mode) {
  WithBothLocked(Dest, Source, [&](const video::SurfaceDesc& d, const video::SurfaceDesc& s) {
    BlendBltLocked(d, X, Y, s, SrcRect, Mode);
  });
}

void Talpha16::AlphaBlt(display::TVexaGenSurface& Dest, int32_t X, int32_t Y,
                        display::TVexaGenSurface& Source, const video::Rect& SrcRect, uint8_t Alpha,
                        uint8_t Mode) {
  WithBothLocked(Dest, Source, [&](const video::SurfaceDesc& d, const video::SurfaceDesc& s) {
    AlphaBltLocked(d, X, Y, s, SrcRect, Alpha, Mode);
  });
}

void Talpha16::BlendFill(display::TVexaGenSurface& Dest, const video::Rect& Rect, uint32_t Color,
                         uint8_t Mode) {
  if (Dest.IsLost()) return;
  LockedSurface dst(Dest);
  BlendFillLocked(dst.Desc(), Rect, Color, Mode);
}

}  // namespace pelmora::blend
