// The program's window on SDL2. SdlWindowCore holds the SDL window and the way its picture is
// shown (present_route.h) and does what the display backend needs of them (presenting a
// 16-bit picture, the full-screen presentation of a display mode); SdlWindow is the form's
// NativeWindow over it.
//
// The core is shared: the form drops its window before the components on it are released,
// and the display objects made for the window may still restore the mode or present then.
// They hold the core, so the SDL window lives (hidden) until the last of them lets go.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/app/native_window.h"
#include "platform/app/sdl/picture_layout.h"
#include "platform/app/sdl/present_route.h"
#include "platform/app/sdl/sdl_presenter.h"

namespace pelmora::platform {

class SdlWindowCore {
 public:
  // Takes ownership of window.
  explicit SdlWindowCore(SDL_Window* window);
  ~SdlWindowCore();
  SdlWindowCore(const SdlWindowCore&) = delete;
  SdlWindowCore& operator=(const SdlWindowCore&) = delete;

  // Destroys the presentation and the window now (the window system does this before SDL
  // shuts down); every later call does nothing, or reports failure.
  void Release();
  bool Alive() const { return window_ != nullptr; }

  SDL_Window* Handle() const { return window_; }
  uint32_t Id() const { return id_; }

  // Chooses how the picture is shown, once (the first call decides; later ones report it):
  // from what this machine offers, or from the facts given. False when nothing can show it.
  bool PreparePresentation();
  bool PreparePresentation(const RouteFacts& facts);
  bool Prepared() const { return presenter_ != nullptr; }
  PresentRoute Route() const { return route_; }

  void Show();
  void Hide();
  bool Visible() const;
  void Raise();
  bool Active() const;

  // Geometry in the form's terms. While a display mode is presented, the "screen" is the
  // mode: the client area is the mode's size at (0, 0), as with a real full-screen mode, and
  // moving or sizing the window is left to the presentation. Otherwise these are the SDL
  // window's own numbers.
  void SetBounds(const Bounds& bounds);
  Bounds GetBounds() const;
  int32_t ClientWidth() const;
  int32_t ClientHeight() const;
  Point ClientToScreen(Point client) const;
  Point ScreenToClient(Point screen) const;
  // A client position as a position in the SDL window's own pixels (for warping the pointer):
  // the centre of the window pixels that show that client pixel.
  Point ClientToWindowPixels(Point client) const;
  // The other way, for pointer events: the client pixel shown at a position in window
  // pixels. In a mode that may lie outside the mode (over the letterbox bars).
  Point WindowPixelsToClient(Point window) const;

  // Presents a display mode of width x height: a borderless window of the desktop's size
  // showing the mode's picture scaled by whole numbers, letterboxed, nearest neighbour.
  bool BeginMode(int32_t width, int32_t height);
  // Back to the plain window the form had before the mode.
  void EndMode();
  bool InMode() const { return modeWidth_ > 0; }
  // True while the mode fills the desktop; false in the normal window Alt+Enter gives.
  bool FullScreenShown() const { return InMode() && fullScreenShown_; }
  // Alt+Enter: between the desktop-sized presentation and a normal, framed window showing
  // the picture at a whole-number scale. Nothing happens (false) without a mode.
  bool ToggleFullScreen();
  // The same as a choice: how a mode is shown now, or will be when one begins.
  bool WantsFullScreen() const { return InMode() ? fullScreenShown_ : wantFullScreen_; }
  void SetFullScreen(bool fullScreen);

  // Shows a width x height picture of 16-bit 5-6-5 pixels, stretched over the client area
  // (the mode's letterboxed area while a mode is presented). vsync: in step with the
  // display's refresh. The pixels stay the caller's, and are read again by Redraw until
  // ForgetPicture: the caller keeps them alive (or says they are gone).
  bool Present(const void* pixels, int32_t pitch, int32_t width, int32_t height, bool vsync);
  // The pixels last presented are about to go.
  void ForgetPicture(const void* pixels);
  // Shows the last picture again, bars and all: after the window was exposed what was
  // presented before may be gone.
  void Redraw();
  // The window changed size: the presentation starts afresh for the new size, then redraws.
  void SizeChanged();
  // What was sent before is no longer trusted (the window gained or lost the focus): the
  // next present sends the whole window.
  void SendAllNext() { LayoutChanged(); }
  // What the presentation has sent so far; null before it is prepared.
  const PresentStats* Stats() const { return presenter_ ? &presenter_->Stats() : nullptr; }

 private:
  // Where the picture goes in the output's pixels, and the output's size against the window's
  // (they differ on high-density screens only).
  PictureLayout CurrentLayout(int32_t& outWidth, int32_t& outHeight, int32_t& windowWidth,
                              int32_t& windowHeight) const;
  void ShowDesktopSized();
  void ShowFramed();
  void LayoutChanged();

  SDL_Window* window_;
  uint32_t id_;
  std::unique_ptr<SdlPresenter> presenter_;
  bool presentTried_ = false;
  PresentRoute route_ = PresentRoute::kWindowSurface;
  Picture picture_;  // the last one presented, until forgotten

  int32_t modeWidth_ = 0;
  int32_t modeHeight_ = 0;
  bool fullScreenShown_ = false;
  bool wantFullScreen_ = true;  // how the next mode begins
  // The plain window, as it was before the mode.
  int32_t savedX_ = 0, savedY_ = 0, savedWidth_ = 0, savedHeight_ = 0;
  bool savedBorderless_ = true;
  bool savedResizable_ = false;
};

class SdlWindow : public NativeWindow {
 public:
  explicit SdlWindow(std::shared_ptr<SdlWindowCore> core);
  // Hides the window; the core goes when its last holder lets go.
  ~SdlWindow() override;

  void Show() override { core_->Show(); }
  bool Visible() const override { return core_->Visible(); }
  void BringToFront() override { core_->Raise(); }
  void SetBounds(const Bounds& bounds) override { core_->SetBounds(bounds); }
  Bounds GetBounds() const override { return core_->GetBounds(); }
  int32_t ClientWidth() const override { return core_->ClientWidth(); }
  int32_t ClientHeight() const override { return core_->ClientHeight(); }
  Point ClientToScreen(Point client) const override { return core_->ClientToScreen(client); }
  bool Active() const override { return core_->Active(); }
  bool FullScreen() const override { return core_->WantsFullScreen(); }
  void SetFullScreen(bool fullScreen) override { core_->SetFullScreen(fullScreen); }
  void SetIcon(const unsigned char* rgba, int32_t size) override;

  SDL_Window* Handle() const { return core_->Handle(); }
  const std::shared_ptr<SdlWindowCore>& Core() const { return core_; }

 private:
  std::shared_ptr<SdlWindowCore> core_;
};

}  // namespace pelmora::platform
