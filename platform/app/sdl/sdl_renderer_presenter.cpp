#include "platform/app/sdl/sdl_renderer_presenter.h"

#include <chrono>
#include <thread>

namespace pelmora::platform {

namespace {

uint64_t SteadyNowNs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace

std::unique_ptr<SdlRendererPresenter> SdlRendererPresenter::Create(SDL_Window* window,
                                                                   bool allowSoftware) {
  if (!window) return nullptr;
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer && allowSoftware) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) return nullptr;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) info = SDL_RendererInfo{};
  return std::unique_ptr<SdlRendererPresenter>(
      new SdlRendererPresenter(renderer, info.flags & SDL_RENDERER_PRESENTVSYNC,
                               info.flags & SDL_RENDERER_SOFTWARE, info.name ? info.name : ""));
}

SdlRendererPresenter::~SdlRendererPresenter() {
  // The texture belongs to the renderer: this order only.
  if (texture_) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
}

void SdlRendererPresenter::OutputSize(int32_t& width, int32_t& height) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
    SDL_GetWindowSizeInPixels(SDL_RenderGetWindow(renderer_), &w, &h);
  }
  width = w;
  height = h;
}

bool SdlRendererPresenter::MakeTexture(const Picture& picture) {
  if (texture_ && textureWidth_ == picture.width && textureHeight_ == picture.height) return true;
  changes_.Invalidate();
  if (texture_) SDL_DestroyTexture(texture_);
  // Whole-number scaling of pixel art: every mode pixel a sharp square.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  textureFormat_ = SDL_PIXELFORMAT_RGB565;
  if (software_) {
    // The software renderer scales quickly only between pixels of one format. Converting
    // the picture once on upload costs far less than converting every scaled pixel.
    const uint32_t windowFormat = SDL_GetWindowPixelFormat(SDL_RenderGetWindow(renderer_));
    if (windowFormat != SDL_PIXELFORMAT_UNKNOWN) textureFormat_ = windowFormat;
  }
  texture_ = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STREAMING,
                               picture.width, picture.height);
  if (!texture_) {
    textureWidth_ = textureHeight_ = 0;
    return false;
  }
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  textureWidth_ = picture.width;
  textureHeight_ = picture.height;
  return true;
}

bool SdlRendererPresenter::UploadRect(const Picture& picture, const PixelRect& r) {
  const SDL_Rect rect{r.x, r.y, r.w, r.h};
  const auto* source = static_cast<const uint8_t*>(picture.pixels) +
                       static_cast<ptrdiff_t>(r.y) * picture.pitch +
                       static_cast<ptrdiff_t>(r.x) * 2;
  if (textureFormat_ == SDL_PIXELFORMAT_RGB565) {
    return SDL_UpdateTexture(texture_, &rect, source, picture.pitch) == 0;
  }
  void* target = nullptr;
  int targetPitch = 0;
  if (SDL_LockTexture(texture_, &rect, &target, &targetPitch) != 0) return false;
  const int converted = SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGB565, source, picture.pitch,
                                          textureFormat_, target, targetPitch);
  SDL_UnlockTexture(texture_);
  return converted == 0;
}

bool SdlRendererPresenter::Upload(const Picture& picture) {
  if (!MakeTexture(picture)) return false;
  changes_.Invalidate();
  return UploadRect(picture, PixelRect{0, 0, picture.width, picture.height});
}

bool SdlRendererPresenter::Present(const Picture& picture, int32_t frameWidth, int32_t frameHeight,
                                   bool vsync) {
  if (!picture.pixels || picture.width <= 0 || picture.height <= 0) return false;
  if (vsync != vsync_ && SDL_RenderSetVSync(renderer_, vsync ? 1 : 0) == 0) vsync_ = vsync;
  if (!MakeTexture(picture)) return false;
  int32_t w = 0, h = 0;
  OutputSize(w, h);
  const PictureLayout layout = FrameLayout(w, h, frameWidth, frameHeight);
  const PresentPlan& plan = changes_.Plan(picture, layout, w, h, SteadyNowNs());
  if (!plan.whole && plan.convert.empty()) {
    // Nothing changed: the window shows this picture already. No present, so no retrace to
    // keep the beat; the pacer keeps it instead.
    if (vsync) {
      const uint64_t wait = pacer_.Wait(SteadyNowNs());
      if (wait > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
    }
    return true;
  }
  // Only the changed rows of the texture are uploaded; the window is drawn whole, since after
  // a swap the back buffer holds nothing to build on.
  for (const PixelRect& r : plan.convert) {
    if (!UploadRect(picture, r)) {
      changes_.Invalidate();
      return false;
    }
  }
  if (!Draw(frameWidth, frameHeight)) {
    changes_.Invalidate();
    return false;
  }
  return true;
}

bool SdlRendererPresenter::Draw(int32_t frameWidth, int32_t frameHeight) {
  int32_t w = 0, h = 0;
  OutputSize(w, h);
  const PictureLayout layout = FrameLayout(w, h, frameWidth, frameHeight);
  // After a swap the back buffer holds an older frame, or nothing defined at all, depending
  // on the driver and how many buffers it keeps. So every pixel is drawn every frame, but
  // each only once: the bars are filled, the picture covers the rest. A whole-window clear
  // under the picture would only be drawn over again.
  const LetterboxBars bars = BarsAround(layout, w, h);
  SDL_Rect rects[4];
  for (int i = 0; i < bars.count; ++i) {
    rects[i] = SDL_Rect{bars.rects[i].x, bars.rects[i].y, bars.rects[i].w, bars.rects[i].h};
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (bars.count > 0) SDL_RenderFillRects(renderer_, rects, bars.count);
  const SDL_Rect area{layout.area.x, layout.area.y, layout.area.w, layout.area.h};
  if (SDL_RenderCopy(renderer_, texture_, nullptr, &area) != 0) return false;
  SDL_RenderPresent(renderer_);
  pacer_.Wait(SteadyNowNs());  // the retrace kept the beat; the pacer follows it
  ++stats_.presents;
  ++stats_.puts;
  stats_.pixels += uint64_t(w) * uint64_t(h);
  return true;
}

void SdlRendererPresenter::Redraw(const Picture* picture, int32_t frameWidth, int32_t frameHeight) {
  if (picture && picture->pixels && Upload(*picture)) {
    Draw(frameWidth, frameHeight);
    return;
  }
  if (texture_) {
    Draw(frameWidth, frameHeight);
    return;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
}

}  // namespace pelmora::platform
