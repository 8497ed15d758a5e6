// The one top-level window of the program, as the window system gives it. The SDL backend
// wraps an SDL window; the headless backend keeps only the numbers.
#pragma once

#include <cstdint>

namespace pelmora::platform {

struct Point {
  int32_t x = 0;
  int32_t y = 0;
};

struct Bounds {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
};

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;

  virtual void Show() = 0;
  virtual bool Visible() const = 0;
  virtual void BringToFront() = 0;
  // Outer position and size in screen pixels.
  virtual void SetBounds(const Bounds& bounds) = 0;
  virtual Bounds GetBounds() const = 0;
  // Client area size, in the pixels the form works in.
  virtual int32_t ClientWidth() const = 0;
  virtual int32_t ClientHeight() const = 0;
  virtual Point ClientToScreen(Point client) const = 0;
  // True while the window has the input focus (the active form).
  virtual bool Active() const = 0;
  // Whether a display mode is shown over the whole desktop (true) or in a normal window that
  // Alt+Enter gives; set before the mode begins, it is how the mode will be shown.
  virtual bool FullScreen() const = 0;
  virtual void SetFullScreen(bool fullScreen) = 0;
  // The window's icon: size x size pixels, 8-bit RGBA, rows from the top.
  virtual void SetIcon(const unsigned char* rgba, int32_t size) = 0;
};

}  // namespace pelmora::platform
