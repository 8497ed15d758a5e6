/*
 * Holds one X connection for the object's lifetime and copies the root window into a Screenshot on
 * each call. A capture asks for the window's size afresh, fetches the whole image, then repacks
 * every pixel through the image's colour masks into 0xRRGGBB.
 */
#include "root_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace pelmora::testing {

namespace {

// Counts the zero bits below the mask's lowest set bit: 0xFF00 gives 8. A zero mask gives 0
// instead of looping for ever.
int Shift(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

RootCapture::RootCapture() : display_(XOpenDisplay(nullptr)) {}

RootCapture::~RootCapture() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

bool RootCapture::Capture(Screenshot& shot, std::string& error) {
  auto* display = static_cast<Display*>(display_);
  if (!display) {
    error = "no X display";
    return false;
  }
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, root, &attributes)) {
    error = "cannot read the root window's size";
    return false;
  }
  XImage* image =
      XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) {
    error = "XGetImage failed";
    return false;
  }
  const bool ok = image->bits_per_pixel == 32;
  if (ok) {
    const int rs = Shift(image->red_mask), gs = Shift(image->green_mask),
              bs = Shift(image->blue_mask);
    shot.width = image->width;
    shot.height = image->height;
    shot.pixels.resize(static_cast<size_t>(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y) {
      // Rows start bytes_per_line apart, which may be more than 4 * width when the server pads
      // them.
      const char* row = image->data + static_cast<ptrdiff_t>(y) * image->bytes_per_line;
      for (int x = 0; x < shot.width; ++x) {
        uint32_t v;
        std::memcpy(&v, row + 4 * x, 4);
        const uint32_t r = (v & image->red_mask) >> rs, g = (v & image->green_mask) >> gs,
                       b = (v & image->blue_mask) >> bs;
        shot.pixels[static_cast<size_t>(y) * shot.width + x] = (r << 16) | (g << 8) | b;
      }
    }
  } else {
    error = "a screen of " + std::to_string(image->bits_per_pixel) + " bits a pixel";
  }
  // Both branches come here, so the image is freed even when its depth is refused.
  XDestroyImage(image);
  return ok;
}

}  // namespace pelmora::testing
