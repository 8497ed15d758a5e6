// What the headless display objects share with the system that made them: the settings a
// test chose, the failures it asked for, the counters it reads, and weak links to the live
// objects. Held by shared_ptr, so objects that outlive the system stay safe.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/video/memory_surface.h"
#include "platform/video/video_service.h"

namespace pelmora::video::headless {

class HeadlessDisplay;
class HeadlessSurface;

// Display-object operations a test can make fail (surface operations use MemorySurface::Op).
enum class DisplayOp {
  CreateDisplay,
  GetCaps,
  EnumDisplayModes,
  SetCooperativeLevel,
  SetDisplayMode,
  RestoreDisplayMode,
  WaitForVerticalBlank,
  FlipToGDISurface,
  CreateSurface,
  GetAttachedBackBuffer,
  CreateClipper,
  CreatePalette,
  ClipperSetWindow,
  PaletteSetEntries,
};

enum class PixelLayout { Rgb565, Rgb555 };

// Made by this backend only: no cooperative level set yet.
constexpr Result kErrNoCooperativeLevelSet = 0x887600D4;

struct HeadlessState {
  std::vector<DriverInfo> drivers;
  std::vector<DisplayMode> modes;
  DisplayMode desktop{640, 480, 16, 60};
  PixelLayout layout = PixelLayout::Rgb565;
  bool refuseVideoMemory = false;
  uint64_t driverCaps = 0;

  struct Failure {
    Result code = 0;
    int remaining = 0;  // below 0: every call
  };
  std::map<int, Failure> failures;

  uint32_t flips = 0;
  uint32_t verticalBlankWaits = 0;
  uint32_t gdiFlips = 0;

  std::vector<std::weak_ptr<HeadlessSurface>> surfaces;
  std::weak_ptr<HeadlessDisplay> lastDisplay;

  static int Key(DisplayOp op) { return static_cast<int>(op); }
  static int Key(MemorySurface::Op op) { return 1000 + static_cast<int>(op); }

  // The code a test asked this call to fail with, or kOk.
  Result Take(int key) {
    auto it = failures.find(key);
    if (it == failures.end()) return kOk;
    const Result code = it->second.code;
    if (it->second.remaining > 0 && --it->second.remaining == 0) failures.erase(it);
    return code;
  }

  PixelFormat FormatFor(uint32_t bitCount) const {
    if (bitCount == 8) return FormatIndexed8();
    return layout == PixelLayout::Rgb555 ? Format555() : Format565();
  }
};

}  // namespace pelmora::video::headless
