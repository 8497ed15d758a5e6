#include "platform/app/sdl/sdl_surface_presenter.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace pelmora::platform {

namespace {

uint64_t SteadyNowNs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

SDL_Rect ToSdl(const PixelRect& r) {
  return SDL_Rect{r.x, r.y, r.w, r.h};
}

// The part of the layout's area that is on a width x height surface.
SDL_Rect VisibleArea(const PictureLayout& layout, int32_t width, int32_t height) {
  const PixelRect& a = layout.area;
  const int32_t left = std::clamp(a.x, 0, width), top = std::clamp(a.y, 0, height);
  const int32_t right = std::clamp(a.x + a.w, left, width);
  const int32_t bottom = std::clamp(a.y + a.h, top, height);
  return SDL_Rect{left, top, right - left, bottom - top};
}

// Every pixel 0: what a cleared surface holds.
bool AllBlack(const Picture& picture) {
  const auto* row = static_cast<const uint8_t*>(picture.pixels);
  for (int32_t y = 0; y < picture.height; ++y, row += picture.pitch) {
    for (int32_t x = 0; x < picture.width * 2; ++x) {
      if (row[x] != 0) return false;
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<SdlSurfacePresenter> SdlSurfacePresenter::Create(SDL_Window* window) {
  if (!window) return nullptr;
  // Unless told not to, SDL makes a window's surface a texture of its own renderer: the very
  // GL route this one avoids. It decides once per video start-up, at the first surface, so
  // the "no" is needed for that call only; the user's own setting comes back afterwards.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  if (!surface) return nullptr;
  std::unique_ptr<SdlSurfacePresenter> presenter(new SdlSurfacePresenter(window));
  if (!presenter->Fetch()) return nullptr;
  return presenter;
}

void SdlSurfacePresenter::OutputSize(int32_t& width, int32_t& height) {
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window_, &w, &h);
  width = w;
  height = h;
}

void SdlSurfacePresenter::Invalidate() {
  surface_ = nullptr;
  barsPainted_ = false;
  changes_.Invalidate();
}

bool SdlSurfacePresenter::Fetch() {
  // Cheap while the surface is valid; after a size change SDL makes a new one.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) {
    Invalidate();
    return false;
  }
  if (surface != surface_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_) {
    surface_ = surface;
    surfaceWidth_ = surface->w;
    surfaceHeight_ = surface->h;
    barsPainted_ = false;
    changes_.Invalidate();
    // The window may be on another display now.
    SDL_DisplayMode mode;
    const int rate = SDL_GetWindowDisplayMode(window_, &mode) == 0 ? mode.refresh_rate : 0;
    pacer_.SetPeriod(FramePacer::PeriodForRate(rate));
  }
  const SDL_PixelFormat* f = surface->format;
  if (f->format != scalerFormat_) {
    scalerFormat_ = f->format;
    changes_.Invalidate();
    scaler_.reset();
    if (f->BytesPerPixel == 4 && Rgb565Scaler::Supports(f->Rmask, f->Gmask, f->Bmask)) {
      scaler_ = std::make_unique<Rgb565Scaler>(f->Rmask, f->Gmask, f->Bmask, f->Amask);
    }
  }
  return true;
}

void SdlSurfacePresenter::Pace() {
  const uint64_t wait = pacer_.Wait(SteadyNowNs());
  if (wait > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
}

void SdlSurfacePresenter::PaintBars(const PictureLayout& layout) {
  const LetterboxBars bars = BarsAround(layout, surfaceWidth_, surfaceHeight_);
  const uint32_t black = SDL_MapRGB(surface_->format, 0, 0, 0);
  for (int i = 0; i < bars.count; ++i) {
    const SDL_Rect r = ToSdl(bars.rects[i]);
    SDL_FillRect(surface_, &r, black);
  }
}

bool SdlSurfacePresenter::Scalable(const Picture& picture, const PictureLayout& layout) const {
  const PixelRect& a = layout.area;
  const bool wholeScale =
      picture.width * layout.scale == a.w && picture.height * layout.scale == a.h;
  const bool inside =
      a.x >= 0 && a.y >= 0 && a.x + a.w <= surfaceWidth_ && a.y + a.h <= surfaceHeight_;
  return scaler_ && wholeScale && inside;
}

bool SdlSurfacePresenter::DrawPlanned(const PresentPlan& plan, const Picture& picture,
                                      const PictureLayout& layout) {
  if (plan.convert.empty()) return true;
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
  ConvertPlanned(plan, picture, layout, *scaler_, static_cast<uint8_t*>(surface_->pixels),
                 surface_->pitch);
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  return true;
}

// Anything the table cannot do (a window format without a table, a picture that is not the
// frame's size, an output smaller than the picture): SDL converts, stretches and clips.
bool SdlSurfacePresenter::DrawScaledBySdl(const Picture& picture, const PictureLayout& layout) {
  SDL_Surface* source =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<void*>(picture.pixels), picture.width,
                                         picture.height, 16, picture.pitch, SDL_PIXELFORMAT_RGB565);
  if (!source) return false;
  SDL_Rect target = ToSdl(layout.area);
  const bool drawn = SDL_BlitScaled(source, nullptr, surface_, &target) == 0;
  SDL_FreeSurface(source);
  return drawn;
}

bool SdlSurfacePresenter::Present(const Picture& picture, int32_t frameWidth, int32_t frameHeight,
                                  bool vsync) {
  if (!picture.pixels || picture.width <= 0 || picture.height <= 0) return false;
  if (!Fetch()) return false;
  const PictureLayout layout = FrameLayout(surfaceWidth_, surfaceHeight_, frameWidth, frameHeight);
  if (!barsPainted_ || !(layout == paintedLayout_)) changes_.Invalidate();
  // Until the window has shown more than black, nothing on it can tear or flicker: start-up's
  // first flips go out at once instead of a display refresh apart.
  const bool shownBefore = shownPicture_;
  if (!shownPicture_) shownPicture_ = !AllBlack(picture);
  if (vsync && shownBefore) Pace();
  if (!Scalable(picture, layout)) {
    // Drawn whole every time; the bars only when they are new.
    changes_.Invalidate();
    const bool whole = !barsPainted_ || !(layout == paintedLayout_);
    if (whole) PaintBars(layout);
    if (!DrawScaledBySdl(picture, layout)) return false;
    barsPainted_ = true;
    paintedLayout_ = layout;
    if (whole) return Sent(SDL_UpdateWindowSurface(window_) == 0, surfaceWidth_, surfaceHeight_);
    const SDL_Rect area = VisibleArea(layout, surfaceWidth_, surfaceHeight_);
    if (area.w <= 0 || area.h <= 0) return true;
    return Sent(SDL_UpdateWindowSurfaceRects(window_, &area, 1) == 0, area.w, area.h);
  }
  const PresentPlan& plan =
      changes_.Plan(picture, layout, surfaceWidth_, surfaceHeight_, SteadyNowNs());
  if (plan.whole) PaintBars(layout);
  if (!DrawPlanned(plan, picture, layout)) {
    changes_.Invalidate();
    return false;
  }
  barsPainted_ = true;
  paintedLayout_ = layout;
  if (plan.whole) return Sent(SDL_UpdateWindowSurface(window_) == 0, surfaceWidth_, surfaceHeight_);
  if (plan.send.empty()) return true;  // nothing changed: nothing to send
  rects_.clear();
  int64_t pixels = 0;
  for (const PixelRect& r : plan.send) {
    rects_.push_back(ToSdl(r));
    pixels += int64_t{r.w} * r.h;
  }
  const bool sent =
      SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size())) == 0;
  if (sent) stats_.puts += rects_.size() - 1;  // Sent counts one
  return Sent(sent, pixels, 1);
}

bool SdlSurfacePresenter::Sent(bool ok, int64_t width, int64_t height) {
  ++stats_.presents;
  if (!ok) {
    // What the server holds is unknown now: everything goes next time.
    changes_.Invalidate();
    return false;
  }
  ++stats_.puts;
  stats_.pixels += width * height;
  return true;
}

void SdlSurfacePresenter::Redraw(const Picture* picture, int32_t frameWidth, int32_t frameHeight) {
  barsPainted_ = false;
  if (picture && Present(*picture, frameWidth, frameHeight, false)) return;
  // Nothing shown yet: black rather than whatever the window held.
  if (!Fetch()) return;
  SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window_);
}

}  // namespace pelmora::platform
