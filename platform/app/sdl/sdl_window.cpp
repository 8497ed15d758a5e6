/*
 * Owns the SDL window and picks how pictures reach it: SDL's renderer or the window's own surface,
 * chosen on the first present or an earlier explicit request. A present then records the caller's
 * pixels and passes them to the chosen presenter, and a redraw replays that record. The mode size
 * is the shared switch: while it is non-zero, geometry calls answer in mode pixels and the real
 * window is sized here, either desktop-sized or framed. Changes of mode, window size or
 * full-screen state invalidate the presenter, so that nothing drawn for the old layout is relied
 * on.
 */
#include "platform/app/sdl/sdl_window.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/app/sdl/sdl_renderer_presenter.h"
#include "platform/app/sdl/sdl_route_probe.h"
#include "platform/app/sdl/sdl_surface_presenter.h"

namespace pelmora::platform {

SdlWindowCore::SdlWindowCore(SDL_Window* window)
    : window_(window), id_(window ? SDL_GetWindowID(window) : 0) {}

SdlWindowCore::~SdlWindowCore() {
  Release();
}

// Can run twice, as when the destructor follows an explicit call: the second pass finds null
// pointers and destroys nothing.
void SdlWindowCore::Release() {
  // The presentation belongs to the window: this order only.
  presenter_.reset();
  // Drops the borrowed pixel pointer, so no later redraw can read the caller's memory.
  picture_ = Picture{};
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  presentTried_ = true;  // nothing to present in without a window
}

bool SdlWindowCore::PreparePresentation() {
  if (presenter_) return true;
  if (presentTried_ || !window_) return false;
  return PreparePresentation(GatherRouteFacts(window_));
}

// The choice itself is present_route.h's; here it is carried out, with a fallback for each
// way it can fail. A normal run prints nothing: a line on stderr means the machine was not
// what the first look said.
bool SdlWindowCore::PreparePresentation(const RouteFacts& facts) {
  if (presenter_) return true;
  if (presentTried_ || !window_) return false;
  // Set before anything is tried, so a total failure is not repeated, with its messages, on each
  // present.
  presentTried_ = true;
  const RouteChoice choice = ChooseRoute(facts);
  bool rendererTried = false;
  if (choice.route == PresentRoute::kRenderer) {
    // When GL needs confirming, the creation below refuses a software renderer, so that one is
    // still left to try at the end. Otherwise software was already allowed here and a second
    // attempt would be the same call.
    rendererTried = !choice.confirmWithGl;
    auto renderer = SdlRendererPresenter::Create(window_, !choice.confirmWithGl);
    if (renderer && choice.confirmWithGl) {
      // Reads the context current on this thread, so it has to follow the renderer's creation
      // directly.
      const std::string gl = CurrentGlRenderer();
      if (!HardwareGlRenderer(gl)) {
        std::fprintf(stderr,
                     "Pelmora: OpenGL here is %s, not hardware: presenting through the window "
                     "surface\n",
                     gl.empty() ? renderer->Name() : gl.c_str());
        // The renderer must be gone before the surface route asks for the window's surface: SDL
        // does not support both on one window.
        renderer.reset();
      }
    } else if (!renderer && choice.confirmWithGl) {
      std::fprintf(stderr,
                   "Pelmora: no accelerated renderer (%s): presenting through the window "
                   "surface\n",
                   SDL_GetError());
    }
    if (renderer) {
      presenter_ = std::move(renderer);
      route_ = PresentRoute::kRenderer;
      return true;
    }
  }
  if (auto surface = SdlSurfacePresenter::Create(window_)) {
    presenter_ = std::move(surface);
    route_ = PresentRoute::kWindowSurface;
    return true;
  }
  // The last resort, reached when no surface could be had and software rendering has not been
  // allowed yet.
  if (!rendererTried) {
    std::fprintf(stderr,
                 "Pelmora: the window has no surface (%s): presenting through SDL's "
                 "renderer\n",
                 SDL_GetError());
    if (auto renderer = SdlRendererPresenter::Create(window_, true)) {
      presenter_ = std::move(renderer);
      route_ = PresentRoute::kRenderer;
      return true;
    }
  }
  std::fprintf(stderr, "Pelmora: no way to show the picture in the window: %s\n", SDL_GetError());
  return false;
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

// Bounds include the frame, while SDL positions and sizes the client area, so the borders are
// taken off. With borders of 4 left and right, left 100 and width 640 become x 104 and width 632.
// The size is kept at 1 or more, even when the borders exceed the bounds.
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
  // Without known borders the frame counts as zero, the same rule as in SetBounds, so the two stay
  // inverses.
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

PictureLayout SdlWindowCore::CurrentLayout(int32_t& outWidth, int32_t& outHeight,
                                           int32_t& windowWidth, int32_t& windowHeight) const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  windowWidth = w;
  windowHeight = h;
  outWidth = outHeight = 0;
  if (presenter_) presenter_->OutputSize(outWidth, outHeight);
  // No presenter yet, or one that reports no size: output and window pixels are taken as equal.
  if (outWidth <= 0 || outHeight <= 0) {
    outWidth = w;
    outHeight = h;
  }
  return FrameLayout(outWidth, outHeight, modeWidth_, modeHeight_);
}

Point SdlWindowCore::ClientToWindowPixels(Point client) const {
  if (!InMode() || !window_) return client;
  int32_t ow = 0, oh = 0, ww = 0, wh = 0;
  const PictureLayout layout = CurrentLayout(ow, oh, ww, wh);
  const Point out = PictureToOutput(layout, client.x, client.y);
  // Also guards the divisions below: a zero output size was replaced by the window's, so it
  // returns here. Otherwise an output 2560 wide on a 1280 window turns x 1000 into 500. The
  // products are 64-bit so they cannot overflow.
  if (ow == ww && oh == wh) return out;
  return Point{static_cast<int32_t>(int64_t{out.x} * ww / ow),
               static_cast<int32_t>(int64_t{out.y} * wh / oh)};
}

Point SdlWindowCore::WindowPixelsToClient(Point window) const {
  if (!InMode() || !window_) return window;
  int32_t ow = 0, oh = 0, ww = 0, wh = 0;
  const PictureLayout layout = CurrentLayout(ow, oh, ww, wh);
  Point out = window;
  // The window can report zero while the output does not, so the divisors are checked here.
  if ((ow != ww || oh != wh) && ww > 0 && wh > 0) {
    out = Point{static_cast<int32_t>(int64_t{window.x} * ow / ww),
                static_cast<int32_t>(int64_t{window.y} * oh / wh)};
  }
  return OutputToPicture(layout, out.x, out.y);
}

void SdlWindowCore::LayoutChanged() {
  if (presenter_) presenter_->Invalidate();
}

// Callers have checked the window and set the mode size, which stands in for the desktop's if its
// bounds cannot be read.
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

// Needs a non-zero mode size, as it divides by it. For 640x480 on a 2560x1440 desktop, 1920/640
// gives 3 and 1080/480 gives 2, so the window is 1280x960. A mode too big for three quarters still
// gets scale 1.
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
  // Going from one mode straight to another keeps the first saved geometry; the window now has the
  // presentation's size, not the form's.
  if (!InMode()) {
    SDL_GetWindowPosition(window_, &savedX_, &savedY_);
    SDL_GetWindowSize(window_, &savedWidth_, &savedHeight_);
    const uint32_t flags = SDL_GetWindowFlags(window_);
    savedBorderless_ = flags & SDL_WINDOW_BORDERLESS;
    savedResizable_ = flags & SDL_WINDOW_RESIZABLE;
  }
  // Read before the mode size is stored, since InMode depends on it. A change of mode keeps the
  // current presentation; a first mode uses the stored wish.
  const bool wasShownFull = InMode() ? fullScreenShown_ : wantFullScreen_;
  modeWidth_ = width;
  modeHeight_ = height;
  LayoutChanged();
  if (wasShownFull) {
    ShowDesktopSized();
  } else {
    ShowFramed();
  }
  return true;
}

void SdlWindowCore::EndMode() {
  if (!InMode()) return;
  // Carries the user's last choice to the next mode, and must come before the flag is cleared.
  wantFullScreen_ = fullScreenShown_;
  modeWidth_ = modeHeight_ = 0;
  fullScreenShown_ = false;
  LayoutChanged();
  if (!window_) return;
  SDL_SetWindowResizable(window_, savedResizable_ ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowBordered(window_, savedBorderless_ ? SDL_FALSE : SDL_TRUE);
  SDL_SetWindowSize(window_, std::max(1, savedWidth_), std::max(1, savedHeight_));
  SDL_SetWindowPosition(window_, savedX_, savedY_);
}

void SdlWindowCore::SetFullScreen(bool fullScreen) {
  // Without a mode this is just remembered for BeginMode.
  wantFullScreen_ = fullScreen;
  if (InMode() && fullScreenShown_ != fullScreen) ToggleFullScreen();
}

bool SdlWindowCore::ToggleFullScreen() {
  if (!InMode() || !window_) return false;
  LayoutChanged();
  if (fullScreenShown_) {
    ShowFramed();
  } else {
    ShowDesktopSized();
  }
  return true;
}

bool SdlWindowCore::Present(const void* pixels, int32_t pitch, int32_t width, int32_t height,
                            bool vsync) {
  // The picture is checked first, so a bad one does not use up the single attempt at choosing a
  // route.
  if (!pixels || width <= 0 || height <= 0 || !PreparePresentation()) return false;
  // Kept even if presenting fails, so a later Redraw can try it again.
  picture_ = Picture{pixels, pitch, width, height};
  return presenter_->Present(picture_, modeWidth_, modeHeight_, vsync);
}

void SdlWindowCore::ForgetPicture(const void* pixels) {
  // A newer picture from another buffer stays: only a matching pointer is forgotten.
  if (picture_.pixels == pixels) picture_ = Picture{};
}

void SdlWindowCore::Redraw() {
  if (presenter_)
    presenter_->Redraw(picture_.pixels ? &picture_ : nullptr, modeWidth_, modeHeight_);
}

void SdlWindowCore::SizeChanged() {
  // Invalidates before drawing, as SDL replaces the window surface after a size change and the
  // presenter must not rely on the old one.
  LayoutChanged();
  Redraw();
}

SdlWindow::SdlWindow(std::shared_ptr<SdlWindowCore> core) : core_(std::move(core)) {}

void SdlWindow::SetIcon(const unsigned char* rgba, int32_t size) {
  if (!core_->Handle() || !rgba || size <= 0) return;
  // Expects a square image with tightly packed rows: 32 pixels make a pitch of 128 bytes. The
  // surface borrows rgba, which must stay valid until it is freed below.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<unsigned char*>(rgba), size, size, 32, size * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(core_->Handle(), icon);  // SDL keeps a copy
  SDL_FreeSurface(icon);
}

SdlWindow::~SdlWindow() {
  core_->Hide();
}

}  // namespace pelmora::platform
