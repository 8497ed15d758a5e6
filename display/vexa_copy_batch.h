// Many unscaled copies from one surface onto another under one lock of both: a sprite, a
// letter or a block face is so small that a whole call into the display service for it costs
// more than its pixels. Each copy is the one BltFast would make: clipped by the destination's
// BltFast clipping, refused where the service refuses it (a source off its surface, a
// destination off the surface), keyed with the key the service holds, with the service's own
// rows of pixels.
//
// The lock is taken at the first copy and held until Release or the end of the batch; nothing
// else may draw on either surface meanwhile. Lost surfaces are not locked (a refused lock ends
// the program): their copies go to BltFast one at a time, which answers that they are lost.
// So do copies the batch cannot make on the pixels itself: pixels other than 16 bits, one
// surface onto itself.
#pragma once

#include <cstdint>

#include "display/vexa_gen_surface.h"
#include "platform/video/video_service.h"

namespace pelmora::display {

class TVexaCopyBatch {
 public:
  TVexaCopyBatch(TVexaGenSurface& dest, TVexaGenSurface& source) : dest_(dest), source_(source) {}
  ~TVexaCopyBatch() { Release(); }
  TVexaCopyBatch(const TVexaCopyBatch&) = delete;
  TVexaCopyBatch& operator=(const TVexaCopyBatch&) = delete;

  // dest.BltFast(&source, x, y, srcRect, flags), with its result.
  video::Result BltFast(int32_t x, int32_t y, const video::Rect& srcRect, uint32_t flags);

  // Holds both surfaces locked, the source first, for other drawing on the locked pixels (the
  // blender's). False when they cannot be: either is lost. Once refused it is not tried again
  // before Release.
  bool Lock();
  // The locked surfaces' descriptions, while Lock() holds.
  const video::SurfaceDesc& DestDesc() const { return destDesc_; }
  const video::SurfaceDesc& SourceDesc() const { return sourceDesc_; }
  // Unlocks both (the destination first); the next copy locks them again.
  void Release();

 private:
  bool Apart() const { return &dest_ != &source_; }

  TVexaGenSurface& dest_;
  TVexaGenSurface& source_;
  bool tried_ = false;   // the lock was taken, or refused for lost surfaces
  bool locked_ = false;  // both surfaces are locked
  bool direct_ = false;  // copies go straight into the locked pixels
  video::SurfaceDesc destDesc_;
  video::SurfaceDesc sourceDesc_;
};

}  // namespace pelmora::display
