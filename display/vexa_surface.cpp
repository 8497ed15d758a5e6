/*
 * Creates the game's off-screen surfaces and brings them back after a loss or a mode change. The
 * constructor asks for a placement, falls back to system memory, reads back what it got and
 * registers with the owner. The LoadBMP overloads taking names record the picture's source, and
 * the keeper's Restore and Rebuild end in ReloadPicture, which uses that record. Restore keeps the
 * service surface, while Rebuild replaces it using surfaceDesc_ and colorKey_, so both must stay
 * valid after ReleaseSurface.
 */
#include "display/vexa_surface.h"

#include "display/vexa.h"
#include "display/vexa_debug.h"

namespace pelmora::display {

using video::Result;

namespace {

constexpr uint32_t kInVideo = video::kCapsOffscreenPlain | video::kCapsVideoMemory;
constexpr uint32_t kInSystem = video::kCapsOffscreenPlain | video::kCapsSystemMemory;
constexpr uint32_t kInNonLocalVideo = kInVideo | video::kCapsNonLocalVidMem;
constexpr uint32_t kDriversChoice = video::kCapsOffscreenPlain;
// The description fields a creation request fills in. Rebuild sets these flags again because
// reading the description back overwrites the ones used at creation.
constexpr uint32_t kSizeAndCaps = video::kDescCaps | video::kDescWidth | video::kDescHeight;

uint32_t CapsFor(const TVexa& owner, TVexaSurfaceMemoryType location) {
  switch (location) {
    case smtDefault: {
      const TVexaGenSurface* back = owner.BackBuffer();
      // Follows where the back buffer really is; with no back buffer yet, the surface goes to
      // system memory.
      return back && (back->SurfaceDesc().caps & video::kCapsVideoMemory) ? kInVideo : kInSystem;
    }
    case smtCompatible:
      // In full screen no memory is named, which leaves the placement to the driver.
      return owner.FullScreen() ? kDriversChoice : kInSystem;
    case smtSystemMemory:
      return kInSystem;
    case smtVideoMemory:
      return kInVideo;
    case smtNonLocalVideoMemory:
      return kInNonLocalVideo;
  }
  // Reached only by a value outside the enumeration.
  return kInSystem;
}

Result Create(TVexa& owner, const video::SurfaceDesc& desc, std::shared_ptr<video::Surface>& out) {
  video::Display* display = owner.DirectDraw();
  // A missing display is reported like a refusal, so callers go through the same fallback and
  // final check.
  return display ? display->CreateSurface(desc, out) : video::kErrGeneric;
}

}  // namespace

TVexaSurface::TVexaSurface(TVexa& owner, int32_t width, int32_t height, uint32_t colorKey,
                           TVexaSurfaceMemoryType location)
    : TVexaGenSurface(owner) {
  surfaceDesc_ = video::SurfaceDesc{};
  surfaceDesc_.flags = kSizeAndCaps;
  surfaceDesc_.width = static_cast<uint32_t>(width);
  surfaceDesc_.height = static_cast<uint32_t>(height);
  surfaceDesc_.caps = CapsFor(owner, location);
  VexaTracePlacement("サーフェス", surfaceDesc_.caps);
  if (Create(owner, surfaceDesc_, surface_) != video::kOk) {
    // Refused where it was asked for: system memory always has room.
    surfaceDesc_.caps = kInSystem;
    VexaCheck(Create(owner, surfaceDesc_, surface_), "サーフェスを作れませんでした");
  }
  // Goes past SetColorKey because colorKey_ is set below with the other fields.
  PassColorKey(colorKey);
  video::SurfaceDesc unused;
  // Replaces the request with the service's own description, which ReadPixelFormat needs for its
  // masks and Rebuild for its next request.
  ReadSurfaceDesc(unused);
  width_ = width;
  height_ = height;
  colorKey_ = colorKey;
  useClipRect_ = false;
  clipRect_ = video::Rect{0, 0, width, height};
  // From here the owner can reach this surface, so the service surface, size and key are set
  // before it.
  owner.RegisterSurface(this);
  ReadPixelFormat();
}

std::unique_ptr<TVexaSurface> TVexaSurface::Setup(TVexa& owner, int32_t width, int32_t height,
                                                  uint32_t colorKey,
                                                  TVexaSurfaceMemoryType location) {
  return std::make_unique<TVexaSurface>(owner, width, height, colorKey, location);
}

std::unique_ptr<TVexaSurface> TVexaSurface::CreateInSystemMemory(TVexa& owner, int32_t width,
                                                                 int32_t height,
                                                                 uint32_t colorKey) {
  return Setup(owner, width, height, colorKey, smtSystemMemory);
}

std::unique_ptr<TVexaSurface> TVexaSurface::CreateInVideoMemory(TVexa& owner, int32_t width,
                                                                int32_t height, uint32_t colorKey) {
  return Setup(owner, width, height, colorKey, smtVideoMemory);
}

TVexaSurface::~TVexaSurface() {
  // The owner is null when the display component went first, and then there is no registration
  // left to undo.
  if (owner_) owner_->UnregisterSurface(this);
  if (surface_) {
    // Anyone else still holding the surface (a canvas left open) is a fault of ours.
    const long remaining = surface_.use_count() - 1;
    // The count is taken before this line gives up our share. With one other holder it was 2, so
    // remaining is 1 and the check below fails; as the sole holder it is 0 and passes.
    surface_.reset();
    VexaCheck(static_cast<uint32_t>(remaining), "サーフェスの解放に失敗しました");
  }
}

void TVexaSurface::LoadBMP(const std::string& fileName) {
  // Recorded before loading, so a file that fails to load now is still tried at the next reload.
  bitmapFileName_ = fileName;
  fromArchive_ = false;
  TVexaGenSurface::LoadBMP(fileName);
}

void TVexaSurface::LoadBMP(const std::string& archiveName, const std::string& entryName) {
  archiveName_ = archiveName;
  entryName_ = entryName;
  // Selects which record counts; a file name remembered earlier stays stored but is ignored.
  fromArchive_ = true;
  TVexaGenSurface::LoadBMP(archiveName, entryName);
}

void TVexaSurface::ReloadPicture() {
  if (fromArchive_ && !archiveName_.empty()) {
    // Passes the members to a method that assigns them to themselves, which std::string allows.
    LoadBMP(archiveName_, entryName_);
  } else if (!fromArchive_ && !bitmapFileName_.empty()) {
    LoadBMP(bitmapFileName_);
  }
}

void TVexaSurfaceKeeper::Restore() {
  if (!surface_->IsLost()) return;
  surface_->Restore();
  VexaTrace("サーフェスを復元します");
  // Restored memory has undefined pixels, so the picture has to follow the restore.
  surface_->ReloadPicture();
}

void TVexaSurfaceKeeper::Rebuild() {
  TVexaSurface& s = *surface_;
  // The size and placement last read back; the pixel format is the display's as before.
  s.surfaceDesc_.flags = kSizeAndCaps;
  VexaTrace("サーフェスを再構築します");
  std::shared_ptr<video::Surface> made;
  // The new surface is made in a local first, so surface_ changes only once creation is over.
  if (Create(owner_, s.surfaceDesc_, made) != video::kOk) {
    VexaTrace("システムメモリにサーフェスを再構築します");
    s.surfaceDesc_.caps = kInSystem;
    VexaCheck(Create(owner_, s.surfaceDesc_, made), "サーフェスを作れませんでした");
  }
  s.surface_ = std::move(made);
  // A new surface holds no key until it takes this one.
  s.serviceKeyed_ = false;
  // Offers the key last asked for, even if the old surface had refused it.
  s.PassColorKey(s.colorKey_);
  video::SurfaceDesc unused;
  // The placement may have changed to system memory, so the description is read again before the
  // picture is drawn.
  s.ReadSurfaceDesc(unused);
  s.ReloadPicture();
}

void TVexaSurfaceKeeper::ReleaseSurface() {
  // The wrapper and its registration remain; IsLost answers true until Rebuild supplies a new
  // surface.
  surface_->surface_.reset();
}

}  // namespace pelmora::display
