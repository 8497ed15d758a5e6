#include "platform/app/sdl/sdl_window.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace pelmora::platform {

SdlWindowCore::SdlWindowCore(SDL_Window* window)
    : window_(window), id_(window ? SDL_GetWindowID(window) : 0) {}

SdlWindowCore::~SdlWindowCore() {
  Release();
}

void SdlWindowCore::Release() {
  // Textures belong to the renderer and the renderer to the window: this order only.
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  rendererTried_ = true;  // no renderer without a window
}

SDL_Renderer* SdlWindowCore::Renderer() {
  if (renderer_ || rendererTried_ || !window_) return renderer_;
  rendererTried_ = true;
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) {
    // No accelerated renderer (a virtual X server has none): draw in software.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    std::fprintf(stderr, "Pelmora: no renderer for the window: %s\n", SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info;
  vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
  if (InMode()) ApplyLogicalSize();
  return renderer_;
}

void SdlWindowCore::Show() {
  if (window_) SDL_ShowWindow(window_);
}

void SdlWindowCore::Hide() {
  if (window_) SDL_HideWindow(window_);
}

bool SdlWindowCore::Visible() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN);
}

void SdlWindowCore::Raise() {
  if (window_) SDL_RaiseWindow(window_);
}

bool SdlWindowCore::Active() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS);
}

void SdlWindowCore::SetBounds(const Bounds& bounds) {
  if (!window_ || InMode()) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;
  }
  SDL_SetWindowPosition(window_, bounds.left + left, bounds.top + top);
  SDL_SetWindowSize(window_, std::max(1, bounds.width - left - right),
                    std::max(1, bounds.height - top - bottom));
}

Bounds SdlWindowCore::GetBounds() const {
  if (InMode()) return Bounds{0, 0, modeWidth_, modeHeight_};
  if (!window_) return Bounds{};
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;
  }
  return Bounds{x - left, y - top, w + left + right, h + top + bottom};
}

int32_t SdlWindowCore::ClientWidth() const {
  if (InMode()) return modeWidth_;
  int w = 0;
  if (window_) SDL_GetWindowSize(window_, &w, nullptr);
  return w;
}

int32_t SdlWindowCore::ClientHeight() const {
  if (InMode()) return modeHeight_;
  int h = 0;
  if (window_) SDL_GetWindowSize(window_, nullptr, &h);
  return h;
}

Point SdlWindowCore::ClientToScreen(Point client) const {
  if (InMode() || !window_) return client;
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  return Point{client.x + x, client.y + y};
}

Point SdlWindowCore::ScreenToClient(Point screen) const {
  if (InMode() || !window_) return screen;
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  return Point{screen.x - x, screen.y - y};
}

SdlWindowCore::Layout SdlWindowCore::ModeLayout() const {
  Layout layout;
  if (!InMode() || !window_) return layout;
  int w = 0, h = 0;
  if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
    SDL_GetWindowSize(window_, &w, &h);
  }
  // Fit by the tighter side, in whole steps, never below 1; centre what is left over.
  const int64_t lw = modeWidth_, lh = modeHeight_;
  int64_t scale = (lw * h > static_cast<int64_t>(w) * lh) ? w / lw : h / lh;
  scale = std::max<int64_t>(scale, 1);
  layout.scale = static_cast<int32_t>(scale);
  layout.x = static_cast<int32_t>((w - lw * scale) / 2);
  layout.y = static_cast<int32_t>((h - lh * scale) / 2);
  return layout;
}

Point SdlWindowCore::ClientToWindowPixels(Point client) const {
  if (!InMode() || !window_) return client;
  const Layout layout = ModeLayout();
  int64_t x = layout.x + static_cast<int64_t>(client.x) * layout.scale + layout.scale / 2;
  int64_t y = layout.y + static_cast<int64_t>(client.y) * layout.scale + layout.scale / 2;
  // Output pixels to window coordinates (they differ on high-density screens only).
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  if (renderer_ && SDL_GetRendererOutputSize(renderer_, &ow, &oh) == 0 && ow > 0 && oh > 0 &&
      (ow != ww || oh != wh)) {
    x = x * ww / ow;
    y = y * wh / oh;
  }
  return Point{static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

bool SdlWindowCore::ApplyLogicalSize() {
  if (!renderer_) return false;
  if (SDL_RenderSetLogicalSize(renderer_, modeWidth_, modeHeight_) != 0) return false;
  SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
  return true;
}

void SdlWindowCore::ShowDesktopSized() {
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0) display = 0;
  SDL_Rect area{0, 0, modeWidth_, modeHeight_};
  SDL_GetDisplayBounds(display, &area);
  // Without a window manager the full-screen flags leave the window as it is; a borderless
  // window of the desktop's size is full-screen everywhere.
  SDL_SetWindowResizable(window_, SDL_FALSE);
  SDL_SetWindowBordered(window_, SDL_FALSE);
  SDL_SetWindowSize(window_, area.w, area.h);
  SDL_SetWindowPosition(window_, area.x, area.y);
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  fullScreenShown_ = true;
}

void SdlWindowCore::ShowFramed() {
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0) display = 0;
  SDL_Rect area{0, 0, modeWidth_ * 2, modeHeight_ * 2};
  SDL_GetDisplayBounds(display, &area);
  // A comfortable window: the largest whole scale that stays within three quarters of the
  // desktop.
  const int32_t scale =
      std::max(1, std::min(area.w * 3 / 4 / modeWidth_, area.h * 3 / 4 / modeHeight_));
  SDL_SetWindowBordered(window_, SDL_TRUE);
  SDL_SetWindowResizable(window_, SDL_TRUE);
  SDL_SetWindowSize(window_, modeWidth_ * scale, modeHeight_ * scale);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                        SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  fullScreenShown_ = false;
}

bool SdlWindowCore::BeginMode(int32_t width, int32_t height) {
  if (!window_ || width <= 0 || height <= 0) return false;
  if (!InMode()) {
    SDL_GetWindowPosition(window_, &savedX_, &savedY_);
    SDL_GetWindowSize(window_, &savedWidth_, &savedHeight_);
    const uint32_t flags = SDL_GetWindowFlags(window_);
    savedBorderless_ = flags & SDL_WINDOW_BORDERLESS;
    savedResizable_ = flags & SDL_WINDOW_RESIZABLE;
  }
  modeWidth_ = width;
  modeHeight_ = height;
  ShowDesktopSized();
  ApplyLogicalSize();
  return true;
}

void SdlWindowCore::EndMode() {
  if (!InMode()) return;
  modeWidth_ = modeHeight_ = 0;
  fullScreenShown_ = false;
  if (renderer_) {
    SDL_RenderSetIntegerScale(renderer_, SDL_FALSE);
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
  }
  if (!window_) return;
  SDL_SetWindowResizable(window_, savedResizable_ ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowBordered(window_, savedBorderless_ ? SDL_FALSE : SDL_TRUE);
  SDL_SetWindowSize(window_, std::max(1, savedWidth_), std::max(1, savedHeight_));
  SDL_SetWindowPosition(window_, savedX_, savedY_);
}

bool SdlWindowCore::ToggleFullScreen() {
  if (!InMode() || !window_) return false;
  if (fullScreenShown_) {
    ShowFramed();
  } else {
    ShowDesktopSized();
  }
  return true;
}

bool SdlWindowCore::Present(const void* pixels, int32_t pitch, int32_t width, int32_t height,
                            bool vsync) {
  SDL_Renderer* renderer = Renderer();
  if (!renderer || !pixels || width <= 0 || height <= 0) return false;
  if (!texture_ || textureWidth_ != width || textureHeight_ != height) {
    if (texture_) SDL_DestroyTexture(texture_);
    // Whole-number scaling of pixel art: every mode pixel a sharp square.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    textureFormat_ = SDL_PIXELFORMAT_RGB565;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
      // The software renderer scales quickly only between pixels of one format. Converting
      // the picture once on upload costs far less than converting every scaled pixel.
      const uint32_t windowFormat = SDL_GetWindowPixelFormat(window_);
      if (windowFormat != SDL_PIXELFORMAT_UNKNOWN) textureFormat_ = windowFormat;
    }
    texture_ =
        SDL_CreateTexture(renderer, textureFormat_, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture_) {
      textureWidth_ = textureHeight_ = 0;
      return false;
    }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    textureWidth_ = width;
    textureHeight_ = height;
  }
  if (vsync != vsync_ && SDL_RenderSetVSync(renderer, vsync ? 1 : 0) == 0) vsync_ = vsync;
  if (textureFormat_ == SDL_PIXELFORMAT_RGB565) {
    if (SDL_UpdateTexture(texture_, nullptr, pixels, pitch) != 0) return false;
  } else {
    void* target = nullptr;
    int targetPitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &target, &targetPitch) != 0) return false;
    const int converted = SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB565, pixels, pitch,
                                            textureFormat_, target, targetPitch);
    SDL_UnlockTexture(texture_);
    if (converted != 0) return false;
  }
  return Draw();
}

bool SdlWindowCore::Draw() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);  // the letterbox bars
  if (SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0) return false;
  SDL_RenderPresent(renderer_);
  return true;
}

void SdlWindowCore::Redraw() {
  if (renderer_ && texture_) Draw();
}

SdlWindow::SdlWindow(std::shared_ptr<SdlWindowCore> core) : core_(std::move(core)) {}

SdlWindow::~SdlWindow() {
  core_->Hide();
}

}  // namespace pelmora::platform
