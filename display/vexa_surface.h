// The game's off-screen surfaces. Each registers with the display component through a
// keeper, so that after the display memory was lost (or the mode changed) the surface is
// restored (or made anew) and its picture reloaded from where it last came from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "display/vexa_gen_surface.h"
#include "display/vexa_types.h"

namespace pelmora::display {

class TVexa;

class TVexaSurface : public TVexaGenSurface {
 public:
  // Creates the service surface with the placement asked for (falling back to system memory
  // once when refused; refused again: a log line and the program ends), sets its colour key
  // and registers with owner.
  TVexaSurface(TVexa& owner, int32_t width, int32_t height, uint32_t colorKey,
               TVexaSurfaceMemoryType location);
  static std::unique_ptr<TVexaSurface> CreateInSystemMemory(TVexa& owner, int32_t width,
                                                            int32_t height, uint32_t colorKey);
  static std::unique_ptr<TVexaSurface> CreateInVideoMemory(TVexa& owner, int32_t width,
                                                           int32_t height, uint32_t colorKey);
  static std::unique_ptr<TVexaSurface> Setup(TVexa& owner, int32_t width, int32_t height,
                                             uint32_t colorKey, TVexaSurfaceMemoryType location);
  // Unregisters and releases the service surface; a surface still held elsewhere is
  // reported and ends the program.
  ~TVexaSurface() override;

  // Remember the source, then load: the keeper reloads from there.
  void LoadBMP(const std::string& fileName) override;
  void LoadBMP(const std::string& archiveName, const std::string& entryName) override;
  using TVexaGenSurface::LoadBMP;

  bool FromArchive() const { return fromArchive_; }
  const std::string& BitmapFileName() const { return bitmapFileName_; }
  const std::string& ArchiveName() const { return archiveName_; }
  const std::string& EntryName() const { return entryName_; }

  // Loads the remembered picture again (nothing when the game draws the surface itself).
  void ReloadPicture();

 private:
  friend class TVexaSurfaceKeeper;
  friend class TVexa;

  bool fromArchive_ = false;
  std::string bitmapFileName_;
  std::string archiveName_;
  std::string entryName_;
};

// The component's handle on one registered surface.
class TVexaSurfaceKeeper {
 public:
  TVexaSurfaceKeeper(TVexa& owner, TVexaSurface& surface) : owner_(owner), surface_(&surface) {}

  TVexa& Owner() const { return owner_; }
  TVexaSurface* Surface() const { return surface_; }

  // Lost memory back, then the picture reloaded.
  void Restore();
  // After a mode change: a new service surface from the last description read (system memory
  // when that is refused), its colour key, the picture reloaded.
  void Rebuild();
  // Lets go of the service surface before the display objects go.
  void ReleaseSurface();

 private:
  TVexa& owner_;
  TVexaSurface* surface_;
};

}  // namespace pelmora::display
