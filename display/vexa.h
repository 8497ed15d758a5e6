// The display component: owns the display object, the visible surface and its back buffer,
// chooses and sets the display mode, presents frames, and keeps the game's off-screen
// surfaces alive across a loss of display memory or a change of mode.
//
// It sits on the program's one form. Construct it after the form's own OnCreate and OnPaint
// handlers are assigned (as a form reads its handlers before its components are made): it
// wraps both, so that creating the form first makes a small windowed display, then runs the
// form's own creation handler, then fires OnInit; and painting the active form restores lost
// surfaces.
//
// Releases are checked: letting go of the display object or of an off-screen surface while
// something else still holds it is reported like a failed call (a log line, and the program
// ends). A video backend therefore keeps only weak links to what it hands out.
//
// Left to the window system: it keeps a full-screen window in place and at size itself (so
// moves, sizes and min/max requests need nothing from us, and the form's window procedure is
// not replaced), and it holds the screen saver off while the game runs (DisableScreenSaver
// is kept as a property only). Windowed palettes are not realised (desktops have no palette;
// the full-screen palette is kept), and the 3-D device (Use3D) is not built: the game never
// asks for it. A window system that has menu loops calls EnterMenuLoop/ExitMenuLoop.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/vexa_canvas.h"
#include "display/vexa_debug.h"
#include "display/vexa_gen_surface.h"
#include "display/vexa_surface.h"
#include "display/vexa_types.h"
#include "platform/video/video_service.h"

namespace pelmora::platform {
class Form;
class NativeWindow;
}  // namespace pelmora::platform

namespace pelmora::display {

class TVexaSurface;
class TVexaSurfaceKeeper;

class TVexa {
 public:
  using TNotifyEvent = std::function<void(TVexa& sender)>;
  // sender: the form whose creation fired it.
  using TVexaInitEvent = std::function<void(platform::Form& sender, bool fNeedChange)>;

  // Display modes recorded and compared by IsDisplayModeAvailable.
  static constexpr size_t kMaxModes = 256;

  TVexa(platform::Form& owner, video::VideoSystem& videoSystem);
  ~TVexa();
  TVexa(const TVexa&) = delete;
  TVexa& operator=(const TVexa&) = delete;

  // --- published properties ---
  int32_t InitialScreenWidth = 640;
  int32_t InitialScreenHeight = 480;
  int32_t InitialBitDepth = 0;  // 0 = any
  bool InitializeFullScreen = false;
  uint32_t BackColor = 0;  // raw pixel value used by Clear
  bool AutoDisplayModeInitialize = true;
  bool Use3D = false;
  TD3DOptions D3DOptions{MakeZBuffer};
  bool VsyncAtWindowed = true;
  TVexaSurfaceMemoryType SurfaceLocation = smtDefault;
  TVexaBackBufferMemoryType BackBufferLocationAtWindowed = bmtDefault;

  bool DisableScreenSaver() const { return disableScreenSaver_; }
  void SetDisableScreenSaver(bool disable);

  TVexaInitEvent OnInit;
  TNotifyEvent OnRestore;
  TNotifyEvent OnChangeDisplayMode;
  TNotifyEvent OnCleanUp;
  TNotifyEvent OnEnterMenuLoop;
  TNotifyEvent OnExitMenuLoop;
  TNotifyEvent OnDestroy;

  // --- the game's calls ---
  // 0 in any argument matches every value. Only the first kMaxModes modes are looked at.
  bool IsDisplayModeAvailable(int32_t width, int32_t height, int32_t bitDepth, int32_t refreshRate);
  // Full-screen initialisation.
  void ChangeDisplayMode(int32_t width, int32_t height, int32_t bitDepth, int32_t refreshRate,
                         const std::string& driverName = "");
  // The general (re)initialisation; driverName "" = the default driver, else a string of
  // DriverList().
  void InitializeDisplay(bool fullScreen, int32_t width, int32_t height, int32_t bitDepth,
                         int32_t refreshRate, const std::string& driverName = "");
  // Presents the back buffer: a flip in full-screen, else a stretched copy to the window.
  void Flip();
  // Fills the back buffer with BackColor.
  void Clear();
  uint32_t MakeColor(uint8_t a, uint8_t r, uint8_t g, uint8_t b) const;
  uint32_t PixelToRGB(uint32_t pixel) const;
  int32_t GetDesktopBitDepth() const;

  // --- run-time state ---
  bool FullScreen() const { return fullScreen_; }
  int32_t ScreenWidth() const { return screenWidth_; }
  int32_t ScreenHeight() const { return screenHeight_; }
  int32_t BitDepth() const { return bitDepth_; }
  int32_t RefreshRate() const { return refreshRate_; }
  platform::NativeWindow* WindowHandle() const { return windowHandle_; }
  TVexaGenSurface* PrimarySurface() const { return primarySurface_.get(); }
  TVexaGenSurface* BackBuffer() const { return backBuffer_.get(); }
  // The display object (null before the first initialisation).
  video::Display* DirectDraw() const { return directDraw_.get(); }
  video::Clipper* Clipper() const { return clipper_.get(); }
  video::Palette* Palette() const { return palette_.get(); }
  std::array<video::PaletteEntry, 256>& PaletteEntries() { return paletteEntries_; }
  const std::array<video::PaletteEntry, 256>& PaletteEntries() const { return paletteEntries_; }
  const std::vector<std::string>& DriverList() const { return driverList_; }
  size_t SurfaceKeeperCount() const { return surfaceKeepers_.size(); }
  const TVexaSurfaceKeeper* SurfaceKeeper(size_t i) const { return surfaceKeepers_[i].get(); }
  bool FirstInitPending() const { return firstInitPending_; }
  bool Initialized() const { return initialized_; }
  bool Busy() const { return busy_; }
  bool Destroying() const { return destroying_; }
  bool Hardware3D() const { return hardware3D_; }
  platform::Form& OwnerForm() const { return owner_; }

  // --- used by the surfaces ---
  void RegisterSurface(TVexaSurface* surface);
  void UnregisterSurface(TVexaSurface* surface);
  void RestoreRegisteredSurfaces();
  void ReleaseRegisteredSurfaces();
  void RebuildRegisteredSurfaces();

  // Releases every display object (also the first step of each initialisation).
  void CleanUp();
  // Restores the visible surface, the back buffer and the registered surfaces if lost.
  void RestoreSurfaces();
  void UpdatePalette();

  // A menu of the window opens or closes: the menu must be visible over the full-screen
  // picture.
  void EnterMenuLoop();
  void ExitMenuLoop();

 private:
  void FormCreateHook(platform::Form& sender);
  void FormPaintHook(platform::Form& sender);
  std::shared_ptr<video::Display> CreateDefaultDirectDraw();
  std::shared_ptr<video::Display> CreateDirectDrawByName(const std::string& name);
  uint32_t WindowedBackBufferCaps() const;

  platform::Form& owner_;
  video::VideoSystem& videoSystem_;
  bool disableScreenSaver_ = true;
  bool savedScreenSaverActive_ = false;

  bool fullScreen_ = false;
  int32_t screenWidth_ = 0;
  int32_t screenHeight_ = 0;
  int32_t bitDepth_ = 0;
  int32_t refreshRate_ = 0;
  platform::NativeWindow* windowHandle_ = nullptr;
  std::unique_ptr<TVexaGenSurface> primarySurface_;
  std::unique_ptr<TVexaGenSurface> backBuffer_;
  std::shared_ptr<video::Display> directDraw_;
  std::shared_ptr<video::Clipper> clipper_;
  std::shared_ptr<video::Palette> palette_;
  std::array<video::PaletteEntry, 256> paletteEntries_{};
  std::vector<std::string> driverList_;
  std::vector<std::unique_ptr<TVexaSurfaceKeeper>> surfaceKeepers_;
  bool firstInitPending_ = true;
  bool initialized_ = false;
  bool busy_ = false;
  bool destroying_ = false;
  bool hardware3D_ = false;

  std::function<void(platform::Form&)> savedOnCreate_;
  std::function<void(platform::Form&)> savedOnPaint_;
};

}  // namespace pelmora::display
