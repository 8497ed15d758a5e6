// The window-surface route: the window's own surface (an X shared-memory image on X11),
// filled by our table conversion with whole-number replication. Only what changed since the
// last frame is converted and sent (picture_changes.h): the letterbox bars are painted when
// the surface or the layout is new, and the surface keeps what was drawn into it.
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/app/sdl/frame_pacer.h"
#include "platform/app/sdl/picture_changes.h"
#include "platform/app/sdl/rgb565_scaler.h"
#include "platform/app/sdl/sdl_presenter.h"

namespace pelmora::platform {

class SdlSurfacePresenter : public SdlPresenter {
 public:
  // Null when the window has no surface to give.
  static std::unique_ptr<SdlSurfacePresenter> Create(SDL_Window* window);

  void OutputSize(int32_t& width, int32_t& height) override;
  bool Present(const Picture& picture, int32_t frameWidth, int32_t frameHeight,
               bool vsync) override;
  void Redraw(const Picture* picture, int32_t frameWidth, int32_t frameHeight) override;
  void Invalidate() override;
  const PresentStats& Stats() const override { return stats_; }

 private:
  explicit SdlSurfacePresenter(SDL_Window* window) : window_(window) {}
  // The window's current surface; a new one (or a new size) means repainting everything.
  bool Fetch();
  // There is no retrace to wait for: keep flips a display refresh apart.
  void Pace();
  void PaintBars(const PictureLayout& layout);
  // The picture fits the table's whole-number replication inside the surface.
  bool Scalable(const Picture& picture, const PictureLayout& layout) const;
  bool DrawPlanned(const PresentPlan& plan, const Picture& picture, const PictureLayout& layout);
  bool DrawScaledBySdl(const Picture& picture, const PictureLayout& layout);
  // Counts a send of width x height pixels; a failed one means everything goes next time.
  bool Sent(bool ok, int64_t width, int64_t height);

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;  // SDL's, valid until the window changes size
  int32_t surfaceWidth_ = 0;
  int32_t surfaceHeight_ = 0;
  uint32_t scalerFormat_ = SDL_PIXELFORMAT_UNKNOWN;
  std::unique_ptr<Rgb565Scaler> scaler_;  // null for window formats without a table
  // What the surface holds outside the picture: bars for this layout, once painted.
  bool barsPainted_ = false;
  PictureLayout paintedLayout_;
  FramePacer pacer_;
  PictureChanges changes_;
  std::vector<SDL_Rect> rects_;
  PresentStats stats_;
  bool shownPicture_ = false;  // something other than black was presented
};

}  // namespace pelmora::platform
