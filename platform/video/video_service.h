// The 2-D display service the display layer is built on: display objects that list and set
// modes, surfaces of 16-bit pixels with blits, colour keys, locks and loss. Two backends
// implement it: an SDL2 window (platform/video/sdl) and an in-memory one for tests
// (platform/video/headless). Only the display layer and the blender talk to it.
//
// Every operation answers a 32-bit result code, 0 for success. The flag and capability
// values are the ones the display layer passes around and writes into its debug log, so
// they keep fixed numeric values.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pelmora::platform {
class NativeWindow;
}

namespace pelmora::video {

using Result = uint32_t;
constexpr Result kOk = 0;

// Failure codes. The high bit is set on all of them, so the log shows eight hex digits.
constexpr Result kErrGeneric = 0x80004005;
constexpr Result kErrInvalidParams = 0x80070057;
constexpr Result kErrOutOfMemory = 0x8007000E;
constexpr Result kErrUnsupported = 0x80004001;
constexpr Result kErrOutOfVideoMemory = 0x8876017C;
constexpr Result kErrSurfaceLost = 0x887601C2;
constexpr Result kErrSurfaceBusy = 0x887601CC;
constexpr Result kErrNotLocked = 0x887601E6;
constexpr Result kErrWasStillDrawing = 0x8876021C;
constexpr Result kErrNoExclusiveMode = 0x887600E1;
constexpr Result kErrInvalidMode = 0x88760078;
constexpr Result kErrNotFlippable = 0x887601E4;

// Surface description flags: which fields of a request are given.
constexpr uint32_t kDescCaps = 0x1;
constexpr uint32_t kDescHeight = 0x2;
constexpr uint32_t kDescWidth = 0x4;
constexpr uint32_t kDescBackBufferCount = 0x20;

// Surface capabilities.
constexpr uint32_t kCapsBackBuffer = 0x4;
constexpr uint32_t kCapsComplex = 0x8;
constexpr uint32_t kCapsFlip = 0x10;
constexpr uint32_t kCapsOffscreenPlain = 0x40;
constexpr uint32_t kCapsPrimarySurface = 0x200;
constexpr uint32_t kCapsSystemMemory = 0x800;
constexpr uint32_t kCaps3DDevice = 0x2000;
constexpr uint32_t kCapsVideoMemory = 0x4000;
constexpr uint32_t kCapsLocalVidMem = 0x10000000;
constexpr uint32_t kCapsNonLocalVidMem = 0x20000000;

// Blt flags.
constexpr uint32_t kBltColorFill = 0x400;
constexpr uint32_t kBltKeySrc = 0x8000;
constexpr uint32_t kBltWait = 0x1000000;
// BltFast flags.
constexpr uint32_t kBltFastSrcColorKey = 0x1;
constexpr uint32_t kBltFastWait = 0x10;
// Lock flags.
constexpr uint32_t kLockWait = 0x1;
constexpr uint32_t kLockReadOnly = 0x10;
// Flip flags.
constexpr uint32_t kFlipWait = 0x1;
// Effects of a blit-effects record.
constexpr uint32_t kFxMirrorLeftRight = 0x2;
constexpr uint32_t kFxMirrorUpDown = 0x4;

// Display capabilities.
constexpr uint64_t kDisplayCaps3D = 0x1;

// Pixel format flags.
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kPixelPaletteIndexed8 = 0x20;

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct PixelFormat {
  uint32_t flags = 0;  // kPixelRgb or kPixelPaletteIndexed8
  uint32_t bitCount = 0;
  uint32_t rMask = 0;
  uint32_t gMask = 0;
  uint32_t bMask = 0;
  uint32_t aMask = 0;
};

// What a surface is (as read back) or should be (as asked for). A lock also fills in the
// pixel address and pitch; they stay valid until the matching unlock.
struct SurfaceDesc {
  uint32_t flags = 0;  // kDesc... : which request fields are given
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t pitch = 0;  // bytes per row
  uint32_t caps = 0;
  uint32_t backBufferCount = 0;
  PixelFormat format;
  void* pixels = nullptr;
};

// The blit-effects record. The game keeps one zeroed record with its size set.
struct BltFx {
  uint32_t size = 100;
  uint32_t effects = 0;
  uint32_t fillColor = 0;
};

struct DisplayMode {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bitCount = 0;
  uint32_t refreshRate = 0;
};

struct DisplayCaps {
  uint64_t driverCaps = 0;  // kDisplayCaps...
  uint64_t emulationCaps = 0;
};

struct PaletteEntry {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t flags = 0;
};

class Clipper {
 public:
  virtual ~Clipper() = default;
  virtual Result SetWindow(platform::NativeWindow* window) = 0;
};

class Palette {
 public:
  virtual ~Palette() = default;
  virtual Result SetEntries(uint32_t first, const PaletteEntry* entries, uint32_t count) = 0;
};

class Surface {
 public:
  virtual ~Surface() = default;

  // Scaled copy of srcRect of src into dst (whole surfaces where a rectangle is null), or,
  // with kBltColorFill, a fill of dst with fx->fillColor. kBltKeySrc skips pixels equal to
  // the source's colour key. Rectangles must lie inside their surfaces (callers clip), except
  // on the primary surface, whose clipper keeps the copy inside the window.
  virtual Result Blt(const Rect* dst, Surface* src, const Rect* srcRect, uint32_t flags,
                     const BltFx* fx) = 0;
  // Unscaled copy of srcRect of src to (x, y); kBltFastSrcColorKey as kBltKeySrc above.
  virtual Result BltFast(int32_t x, int32_t y, Surface* src, const Rect* srcRect,
                         uint32_t flags) = 0;
  // Primary surface of a flip chain only: show the back buffer.
  virtual Result Flip(uint32_t flags) = 0;
  // Primary surface of a flip chain only: its back buffer (shared with the chain).
  virtual Result GetAttachedBackBuffer(std::shared_ptr<Surface>& out) = 0;

  virtual Result SetColorKey(uint32_t key) = 0;
  virtual Result Lock(SurfaceDesc& desc, uint32_t flags) = 0;
  virtual Result Unlock() = 0;
  virtual Result GetSurfaceDesc(SurfaceDesc& desc) = 0;

  // A device context for drawing text: the pixels as by Lock, and the surface stays busy
  // (blits and locks refused) until ReleaseDC.
  virtual Result GetDC(SurfaceDesc& desc) = 0;
  virtual Result ReleaseDC() = 0;

  // kOk while the memory is there, kErrSurfaceLost after it was taken away.
  virtual Result IsLost() = 0;
  // Gives the memory back; the pixels are undefined until redrawn.
  virtual Result Restore() = 0;

  virtual Result SetClipper(Clipper* clipper) = 0;
  virtual Result SetPalette(Palette* palette) = 0;
};

// One display object: modes, cooperation with the window, surface creation.
class Display {
 public:
  virtual ~Display() = default;

  virtual Result GetCaps(DisplayCaps& caps) = 0;
  // Calls back once per mode; returning false from the callback stops the listing.
  virtual Result EnumDisplayModes(const std::function<bool(const DisplayMode&)>& callback) = 0;
  virtual Result SetCooperativeLevel(platform::NativeWindow* window, bool exclusiveFullScreen) = 0;
  virtual Result SetDisplayMode(uint32_t width, uint32_t height, uint32_t bitCount,
                                uint32_t refreshRate) = 0;
  virtual Result RestoreDisplayMode() = 0;
  virtual Result WaitForVerticalBlank() = 0;
  virtual Result FlipToGDISurface() = 0;

  // desc.flags says which of caps, width, height and backBufferCount are given. A primary
  // surface takes the mode's size; with kCapsFlip and one back buffer it is a flip chain.
  virtual Result CreateSurface(const SurfaceDesc& desc, std::shared_ptr<Surface>& out) = 0;
  virtual Result CreateClipper(std::shared_ptr<Clipper>& out) = 0;
  virtual Result CreatePalette(const PaletteEntry* entries256, std::shared_ptr<Palette>& out) = 0;
};

struct DriverInfo {
  std::string description;
  std::string name;
  bool hasId = false;  // the primary driver has none
  uint32_t id = 0;
};

// A backend: lists its drivers and makes display objects.
class VideoSystem {
 public:
  virtual ~VideoSystem() = default;
  virtual std::vector<DriverInfo> EnumerateDrivers() = 0;
  // driverId null: the default driver.
  virtual Result CreateDisplay(const uint32_t* driverId, std::shared_ptr<Display>& out) = 0;
};

}  // namespace pelmora::video
