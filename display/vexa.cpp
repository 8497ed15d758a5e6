/*
 * Brings the display up and takes it down again: display object, visible surface, back buffer,
 * clipper and, on an 8-bit desktop, palette. InitializeDisplay is the one way in; it releases the
 * old set through CleanUp, builds the new one and then has the keepers rebuild the registered
 * surfaces. The form's creation handler drives the first start, and its paint handler restores
 * lost surfaces and resends the palette. busy_ spans a teardown and the rebuild after it, and
 * painting leaves the surfaces alone while it is set. firstInitPending_ and initialized_ mark how
 * far the start has come, and so decide which events fire and whether CleanUp releases anything.
 */
#include "display/vexa.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "display/vexa_debug.h"
#include "display/vexa_surface.h"
#include "platform/app/application.h"
#include "platform/app/form.h"

namespace pelmora::display {

using video::Result;

namespace {

// Written into the flags of all 256 palette entries at each initialisation that gets as far as the
// palette, so flags the game stored there are overwritten.
constexpr uint32_t kPaletteNoCollapse = 4;

// Capabilities of the back buffer in windowed mode by its placement.
constexpr uint32_t kBackInVideo = video::kCapsOffscreenPlain | video::kCapsVideoMemory;
constexpr uint32_t kBackInSystem = video::kCapsOffscreenPlain | video::kCapsSystemMemory;
constexpr uint32_t kBackInVideo3D = kBackInVideo | video::kCaps3DDevice;
constexpr uint32_t kBackInSystem3D = kBackInSystem | video::kCaps3DDevice;

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
  // Longer text is cut to 511 bytes and its terminator. Messages carrying a driver name of unknown
  // length must put up with that.
  char buf[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

// Both the text offered in DriverList() and the key CreateDirectDrawByName compares with. The two
// must keep coming from here, or a name taken from the list would no longer be found.
std::string DriverString(const video::DriverInfo& d) {
  return d.description + " (" + d.name + ")";
}

// Reports through VexaCheck, so a failure is logged before the caller sees true. The early returns
// that follow such a call matter when VexaCheck comes back instead of ending the program.
bool Failed(Result r, const char* text) {
  return VexaCheck(r, text) != 0;
}

// Calling an empty std::function throws, and the game need not assign every event.
void Fire(const TVexa::TNotifyEvent& event, TVexa& sender) {
  if (event) event(sender);
}

}  // namespace

TVexa::TVexa(platform::Form& owner, video::VideoSystem& videoSystem)
    : owner_(owner), videoSystem_(videoSystem) {
  // The form's own handlers run from ours.
  savedOnPaint_ = std::move(owner_.OnPaint);
  // The hook captures this, so the destructor has to put the form's handler back. A handler
  // assigned to the form after construction would replace the hook and cut the component off.
  owner_.OnPaint = [this](platform::Form& sender) { FormPaintHook(sender); };
  savedOnCreate_ = std::move(owner_.OnCreate);
  owner_.OnCreate = [this](platform::Form& sender) { FormCreateHook(sender); };
  // The window system holds the screen saver off while the game runs; there is no system
  // setting of ours to read or put back.
  savedScreenSaverActive_ = !disableScreenSaver_;
  for (const video::DriverInfo& d : videoSystem_.EnumerateDrivers()) {
    driverList_.push_back(DriverString(d));
    VexaTrace("Enumerated DDraw Driver ... " + driverList_.back());
  }
}

// OnDestroy fires before CleanUp so that the game can free its surfaces while the display object
// still exists; a holder left over would be counted as a failed release. The form's handlers go
// back only after that.
TVexa::~TVexa() {
  destroying_ = true;
  driverList_.clear();
  disableScreenSaver_ = !savedScreenSaverActive_;
  Fire(OnDestroy, *this);
  CleanUp();
  owner_.OnCreate = std::move(savedOnCreate_);
  owner_.OnPaint = std::move(savedOnPaint_);
  // Surfaces the game did not free in OnDestroy must not call back into a component that
  // is gone.
  for (auto& keeper : surfaceKeepers_) keeper->Surface()->owner_ = nullptr;
}

void TVexa::SetDisableScreenSaver(bool disable) {
  disableScreenSaver_ = disable;
}

int32_t TVexa::GetDesktopBitDepth() const {
  return owner_.App().System().DesktopBitDepth();
}

void TVexa::FormCreateHook(platform::Form& sender) {
  windowHandle_ = owner_.Window();
  // With InitialBitDepth 16 on a 32-bit desktop a windowed start warns and terminates, and neither
  // the form's own handler nor OnInit runs. A depth of 0 skips the test.
  if (AutoDisplayModeInitialize && !InitializeFullScreen && InitialBitDepth != 0 &&
      GetDesktopBitDepth() != InitialBitDepth) {
    owner_.App().ShowWarning(
        Printf("画面モードが不適切です。色数を %d ビットに設定して、起動しなおしてください。",
               InitialBitDepth));
    owner_.App().Terminate();
    return;
  }
  // A first small windowed display, so that a display object and both surfaces always exist.
  InitializeDisplay(false, 128, 128, GetDesktopBitDepth(), 0, "");
  // The small display has just set these fields to its own size. They now name the wanted mode,
  // which the availability test below reads and the form's handler and OnInit can see even if that
  // mode is not set up here.
  if (AutoDisplayModeInitialize) {
    screenWidth_ = InitialScreenWidth;
    screenHeight_ = InitialScreenHeight;
    fullScreen_ = InitializeFullScreen;
    bitDepth_ = InitialBitDepth;
  }
  if (!firstInitPending_) return;
  // Cleared before the second InitializeDisplay, because CleanUp returns early while it is set and
  // would not take down the small display first.
  firstInitPending_ = false;
  bool needChange = true;
  if (AutoDisplayModeInitialize) {
    // A windowed start gives false and is initialised at once. A full-screen start gives true when
    // no listed mode fits; the small display then stays, and OnInit is told that the game has to
    // choose a mode itself.
    needChange = fullScreen_ && !IsDisplayModeAvailable(screenWidth_, screenHeight_, bitDepth_, 0);
    if (!needChange) {
      InitializeDisplay(fullScreen_, screenWidth_, screenHeight_, bitDepth_, 0, "");
    }
  }
  if (savedOnCreate_) savedOnCreate_(sender);
  // Set after the form's own handler, so initialisations up to here, including one made by that
  // handler, fire neither OnCleanUp nor OnChangeDisplayMode.
  initialized_ = true;
  if (OnInit) OnInit(sender, needChange);
}

void TVexa::FormPaintHook(platform::Form& sender) {
  if (!owner_.Active()) return;
  if (savedOnPaint_) savedOnPaint_(sender);
  // While busy_ is set the surfaces may be gone or half built. The form's own paint handler has
  // already run by then.
  if (busy_) return;
  RestoreSurfaces();
  UpdatePalette();
  Fire(OnRestore, *this);
}

std::shared_ptr<video::Display> TVexa::CreateDefaultDirectDraw() {
  std::shared_ptr<video::Display> display;
  if (Failed(videoSystem_.CreateDisplay(nullptr, display),
             "DirectDrawオブジェクトが作成できません")) {
    return nullptr;
  }
  VexaTrace("DirectDrawオブジェクトを作成しました");
  return display;
}

std::shared_ptr<video::Display> TVexa::CreateDirectDrawByName(const std::string& name) {
  for (const video::DriverInfo& d : videoSystem_.EnumerateDrivers()) {
    const std::string s = DriverString(d);
    if (s != name) continue;
    std::shared_ptr<video::Display> display;
    // A driver that matches but cannot be created is passed over without a report, and the search
    // goes on. The null result after the loop lets InitializeDisplay fall back to the default
    // driver.
    if (videoSystem_.CreateDisplay(d.hasId ? &d.id : nullptr, display) != video::kOk) continue;
    VexaTrace("DirectDrawオブジェクトを作成しました");
    VexaTrace(
        Printf("Created DDraw Driver ... %s %p", s.c_str(), static_cast<void*>(display.get())));
    return display;
  }
  return nullptr;
}

// Without Use3D, bmtDefault means video memory and bmtCompatible system memory. With Use3D both
// depend on hardware3D_, which must therefore be set before this is called. Video memory is ruled
// out only when DontUseHAL and DontUseTnLHAL are both set; either one alone still allows it.
uint32_t TVexa::WindowedBackBufferCaps() const {
  if (!Use3D) {
    return BackBufferLocationAtWindowed == bmtCompatible ||
                   BackBufferLocationAtWindowed == bmtSystemMemory
               ? kBackInSystem
               : kBackInVideo;
  }
  switch (BackBufferLocationAtWindowed) {
    case bmtSystemMemory:
      return kBackInSystem3D;
    case bmtVideoMemory:
      return kBackInVideo3D;
    default:
      return hardware3D_ && !(D3DOptions.Has(DontUseHAL) && D3DOptions.Has(DontUseTnLHAL))
                 ? kBackInVideo3D
                 : kBackInSystem3D;
  }
}

// The steps depend on each other: release, display object, cooperative level, mode, surfaces,
// clipper, palette, registered surfaces. Each early return leaves busy_ set, so painting does not
// touch an incomplete display until a later initialisation succeeds.
void TVexa::InitializeDisplay(bool fullScreen, int32_t width, int32_t height, int32_t bitDepth,
                              int32_t refreshRate, const std::string& driverName) {
  VexaTrace(
      Printf("スクリーンモード%d x %d x %d として初期化を開始します", width, height, bitDepth));
  if (fullScreen) owner_.Show();
  busy_ = true;
  // Runs while fullScreen_ still describes the mode being left, which is how CleanUp knows whether
  // to restore the desktop mode.
  CleanUp();
  if (owner_.Window() != windowHandle_) windowHandle_ = owner_.Window();

  if (!fullScreen) {
    VexaTrace("ウィンドウモードで初期化を開始します");
    directDraw_ = CreateDefaultDirectDraw();
  } else {
    VexaTrace("フルスクリーンで初期化を開始します");
    if (!driverName.empty()) {
      VexaTrace("指定されたドライバ " + driverName + " を使用します");
      directDraw_ = CreateDirectDrawByName(driverName);
      if (!directDraw_) {
        VexaTrace("指定されたドライバが見つからなかったので、デフォルトのドライバを使用します");
        directDraw_ = CreateDefaultDirectDraw();
      }
    } else {
      VexaTrace("デフォルトのドライバを使用します");
      directDraw_ = CreateDefaultDirectDraw();
    }
  }
  if (!directDraw_) return;

  video::DisplayCaps caps;
  directDraw_->GetCaps(caps);
  VexaTrace(Printf("Caps:%016" PRIX64, caps.driverCaps));
  const bool caps3D = (caps.driverCaps & video::kDisplayCaps3D) != 0;

  std::shared_ptr<video::Surface> primary;
  std::shared_ptr<video::Surface> back;
  if (fullScreen) {
    owner_.SetBounds(0, 0, width, height);
    if (Failed(directDraw_->SetCooperativeLevel(windowHandle_, true),
               "協調レベルの設定に失敗しました")) {
      return;
    }
    if (Failed(
            directDraw_->SetDisplayMode(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                        static_cast<uint32_t>(bitDepth),
                                        static_cast<uint32_t>(refreshRate)),
            Printf("画面モード%dx%dx%dの初期化に失敗しました", width, height, bitDepth).c_str())) {
      return;
    }
    hardware3D_ = caps3D && GetDesktopBitDepth() > 8;
    video::SurfaceDesc desc;
    desc.flags = video::kDescCaps | video::kDescBackBufferCount;
    desc.caps = video::kCapsPrimarySurface | video::kCapsFlip | video::kCapsComplex |
                (Use3D ? video::kCaps3DDevice : 0);
    desc.backBufferCount = 1;
    if (Failed(directDraw_->CreateSurface(desc, primary),
               "プライマリ・サーフェスの作成に失敗しました")) {
      return;
    }
    // The back buffer came into being with the primary surface as part of its flip chain, so it is
    // fetched here, not created.
    if (Failed(primary->GetAttachedBackBuffer(back), "バックバッファの作成に失敗しました")) return;
    if (platform::NativeWindow* w = owner_.Window()) {
      const platform::Bounds b = w->GetBounds();
      owner_.SetBounds(b.left, b.top, width, height);
    }
    owner_.BringToFront();
  } else {
    if (Failed(directDraw_->SetCooperativeLevel(windowHandle_, false),
               "協調レベルの設定に失敗しました")) {
      return;
    }
    // Must come before WindowedBackBufferCaps below, which reads it.
    hardware3D_ = caps3D && GetDesktopBitDepth() > 8;
    video::SurfaceDesc desc;
    desc.flags = video::kDescCaps;
    desc.caps = video::kCapsPrimarySurface;
    if (Failed(directDraw_->CreateSurface(desc, primary),
               "プライマリ・サーフェスの作成に失敗しました")) {
      return;
    }
    video::SurfaceDesc backDesc;
    backDesc.flags = video::kDescCaps | video::kDescWidth | video::kDescHeight;
    backDesc.width = static_cast<uint32_t>(width);
    backDesc.height = static_cast<uint32_t>(height);
    backDesc.caps = WindowedBackBufferCaps();
    // A refusal here is expected when video memory runs short, so it is not reported. The second
    // try drops the video memory flag and names no placement; only its failure goes through
    // Failed. A request for system memory is simply repeated unchanged.
    if (directDraw_->CreateSurface(backDesc, back) != video::kOk) {
      backDesc.caps &= ~video::kCapsVideoMemory;
      if (Failed(directDraw_->CreateSurface(backDesc, back),
                 "バックバッファの作成に失敗しました")) {
        return;
      }
    }
    VexaTracePlacement("バックバッファ", backDesc.caps);
  }

  if (Failed(directDraw_->CreateClipper(clipper_), "Clipperオブジェクトの作成に失敗しました"))
    return;
  if (Failed(clipper_->SetWindow(windowHandle_), "Clipperのフォームへの割り当てに失敗しました")) {
    return;
  }
  if (Failed(primary->SetClipper(clipper_.get()),
             "Clipperのプライマリサーフェスへの割り当てに失敗しました")) {
    return;
  }

  // The mode fields and both surface members change only now. After a failure above, the new
  // surfaces are still locals and go away on return.
  bitDepth_ = GetDesktopBitDepth();
  fullScreen_ = fullScreen;
  refreshRate_ = refreshRate;
  screenWidth_ = width;
  screenHeight_ = height;

  primarySurface_ = TVexaGenSurface::CreateFromSurface(*this, std::move(primary), width, height);
  backBuffer_ = TVexaGenSurface::CreateFromSurface(*this, std::move(back), width, height);

  palette_.reset();
  for (video::PaletteEntry& e : paletteEntries_) e.flags = kPaletteNoCollapse;
  // At other depths palette_ stays null, which UpdatePalette and CleanUp allow for.
  if (GetDesktopBitDepth() == 8) {
    if (Failed(directDraw_->CreatePalette(paletteEntries_.data(), palette_),
               "DirectDrawPaletteの作成に失敗しました")) {
      return;
    }
    if (Failed(primarySurface_->Surface()->SetPalette(palette_.get()),
               "DirectDrawPaletteのFrontBufferへの割り当てに失敗しました")) {
      return;
    }
    if (Failed(backBuffer_->Surface()->SetPalette(palette_.get()),
               "DirectDrawPaletteのBackBufferへの割り当てに失敗しました")) {
      return;
    }
  }

  busy_ = false;
  // The registered surfaces are rebuilt before the event, so a handler of OnChangeDisplayMode can
  // already draw on them.
  if (!firstInitPending_ && initialized_) {
    RebuildRegisteredSurfaces();
    Fire(OnChangeDisplayMode, *this);
  }
}

void TVexa::ChangeDisplayMode(int32_t width, int32_t height, int32_t bitDepth, int32_t refreshRate,
                              const std::string& driverName) {
  InitializeDisplay(true, width, height, bitDepth, refreshRate, driverName);
}

bool TVexa::IsDisplayModeAvailable(int32_t width, int32_t height, int32_t bitDepth,
                                   int32_t refreshRate) {
  if (!directDraw_) return false;
  std::array<video::DisplayMode, kMaxModes> modes;
  size_t count = 0;
  directDraw_->EnumDisplayModes([&](const video::DisplayMode& m) {
    // Keeps the write inside the array even if the enumeration calls again after being told to
    // stop at 256 modes.
    if (count >= kMaxModes) return false;
    modes[count++] = m;
    return count < kMaxModes;
  });
  // Asking for 640, 480, 0, 0 succeeds on any recorded 640 x 480 mode, whatever its depth and
  // rate.
  auto matches = [](int32_t wanted, uint32_t value) {
    return wanted == 0 || static_cast<uint32_t>(wanted) == value;
  };
  for (size_t i = 0; i < count; ++i) {
    const video::DisplayMode& m = modes[i];
    if (matches(width, m.width) && matches(height, m.height) && matches(bitDepth, m.bitCount) &&
        matches(refreshRate, m.refreshRate)) {
      return true;
    }
  }
  return false;
}

void TVexa::Flip() {
  if (!primarySurface_ || !backBuffer_ || !primarySurface_->Surface()) return;
  if (fullScreen_ && primarySurface_->Surface()->Flip(video::kFlipWait) == video::kOk) return;
  // Windowed (or a refused flip): stretch the back buffer over the window's client area.
  const video::SurfaceDesc& backDesc = backBuffer_->SurfaceDesc();
  const video::Rect src{0, 0, static_cast<int32_t>(backDesc.width),
                        static_cast<int32_t>(backDesc.height)};
  // The visible surface is addressed in screen coordinates. A 640 x 480 client area whose corner
  // lies at (100, 80) gives the target 100, 80, 740, 560.
  const platform::Point origin = owner_.ClientToScreen(platform::Point{0, 0});
  const video::Rect dest{origin.x, origin.y, origin.x + owner_.ClientWidth(),
                         origin.y + owner_.ClientHeight()};
  if (VsyncAtWindowed) directDraw_->WaitForVerticalBlank();
  video::BltFx fx;
  primarySurface_->Surface()->Blt(&dest, backBuffer_->Surface(), &src, video::kBltWait, &fx);
}

void TVexa::Clear() {
  if (!backBuffer_ || !backBuffer_->Surface()) return;
  const video::Rect rect{0, 0, screenWidth_, screenHeight_};
  video::BltFx fx;
  fx.fillColor = BackColor;
  backBuffer_->Surface()->Blt(&rect, nullptr, nullptr, video::kBltColorFill | video::kBltWait, &fx);
}

// Returns 0 without a back buffer, which a caller cannot tell from a real pixel value of 0.
uint32_t TVexa::MakeColor(uint8_t a, uint8_t r, uint8_t g, uint8_t b) const {
  return backBuffer_ ? backBuffer_->MakeColor(a, r, g, b) : 0;
}

uint32_t TVexa::PixelToRGB(uint32_t pixel) const {
  return backBuffer_ ? backBuffer_->PixelToRGB(pixel) : 0;
}

void TVexa::UpdatePalette() {
  if (bitDepth_ != 8) return;
  // A windowed palette would be realised on the desktop; desktops here have none.
  if (!fullScreen_ || !palette_) return;
  // Edits made through PaletteEntries() reach a running full-screen display only by this call,
  // which sends all 256 entries.
  VexaCheck(palette_->SetEntries(0, paletteEntries_.data(), 256), "パレットが更新できませんでした");
}

void TVexa::RestoreSurfaces() {
  if (primarySurface_) primarySurface_->Restore();
  // In full-screen the back buffer belongs to the primary surface's flip chain.
  if (!fullScreen_ && backBuffer_) backBuffer_->Restore();
  RestoreRegisteredSurfaces();
}

void TVexa::EnterMenuLoop() {
  if (fullScreen_) owner_.SetBounds(0, 0, screenWidth_, screenHeight_);
  if (directDraw_) directDraw_->FlipToGDISurface();
  Fire(OnEnterMenuLoop, *this);
}

void TVexa::ExitMenuLoop() {
  Fire(OnExitMenuLoop, *this);
}

void TVexa::CleanUp() {
  busy_ = true;
  // Nothing has been built before the first initialisation. busy_ is already set at this point and
  // stays so for the caller, InitializeDisplay, to clear.
  if (firstInitPending_) return;
  VexaTrace("…DirectDraw/3D関連オブジェクトを全て解放します…");
  if (initialized_) {
    // The keepers stay in the list, which is what lets RebuildRegisteredSurfaces bring the
    // surfaces back in the next mode.
    ReleaseRegisteredSurfaces();
    VexaTrace("オフスクリーンサーフェスを全て解放しました");
    Fire(OnCleanUp, *this);
  }
  if (palette_) {
    VexaTrace("パレットを解放しました");
    palette_.reset();
  }
  clipper_.reset();
  VexaTrace("クリッパーを解放しました");
  backBuffer_.reset();
  VexaTrace("バックバッファを解放しました");
  primarySurface_.reset();
  VexaTrace("プライマリサーフェスを解放しました");
  if (directDraw_) {
    // Needs the display object, so it comes before the reset.
    if (fullScreen_) directDraw_->RestoreDisplayMode();
    // What is left besides our own reference: surfaces or other holders still alive.
    const long remaining = directDraw_.use_count() - 1;
    directDraw_.reset();
    // The count of other holders serves as the error code: a use count of 3 before the reset
    // leaves 2, which is reported, while 0 passes. It has to be taken before the reset, since an
    // empty pointer counts 0.
    VexaCheck(static_cast<uint32_t>(remaining), "DirectDrawの解放に失敗しました");
    VexaTrace("DirectDrawを解放しました");
  }
  VexaTrace("…DirectDraw/3D関連オブジェクト、解放終了しました…");
}

// Registering a surface again replaces its keeper, so there is one per surface, and moves it to
// the end of the order in which surfaces are restored, released and rebuilt.
void TVexa::RegisterSurface(TVexaSurface* surface) {
  for (auto it = surfaceKeepers_.begin(); it != surfaceKeepers_.end(); ++it) {
    if ((*it)->Surface() == surface) {
      surfaceKeepers_.erase(it);
      break;
    }
  }
  surfaceKeepers_.push_back(std::make_unique<TVexaSurfaceKeeper>(*this, *surface));
}

// A surface that was never registered is ignored. The loop must end after erase, which invalidates
// the iterator.
void TVexa::UnregisterSurface(TVexaSurface* surface) {
  for (auto it = surfaceKeepers_.begin(); it != surfaceKeepers_.end(); ++it) {
    if ((*it)->Surface() == surface) {
      surfaceKeepers_.erase(it);
      return;
    }
  }
}

// By index: a reload may log, and nothing here may add or remove keepers meanwhile, but an
// index stays valid where an iterator would not.
void TVexa::RestoreRegisteredSurfaces() {
  for (size_t i = 0; i < surfaceKeepers_.size(); ++i) surfaceKeepers_[i]->Restore();
}

void TVexa::ReleaseRegisteredSurfaces() {
  for (size_t i = 0; i < surfaceKeepers_.size(); ++i) surfaceKeepers_[i]->ReleaseSurface();
}

void TVexa::RebuildRegisteredSurfaces() {
  for (size_t i = 0; i < surfaceKeepers_.size(); ++i) surfaceKeepers_[i]->Rebuild();
}

}  // namespace pelmora::display
