#include "platform/app/sdl/sdl_window_system.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <stdexcept>

#include "platform/app/sdl/sdl_keys.h"

namespace pelmora::platform {

namespace {

constexpr uint32_t kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;

bool PadButtonFromSdl(uint8_t button, PadButton& out) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: out = PadButton::A; return true;
    case SDL_CONTROLLER_BUTTON_B: out = PadButton::B; return true;
    case SDL_CONTROLLER_BUTTON_X: out = PadButton::X; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = PadButton::Y; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = PadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_GUIDE: out = PadButton::Guide; return true;
    case SDL_CONTROLLER_BUTTON_START: out = PadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = PadButton::LeftStick; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = PadButton::RightStick; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = PadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = PadButton::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = PadButton::DpadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = PadButton::DpadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = PadButton::DpadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = PadButton::DpadRight; return true;
    default: return false;
  }
}

bool PadAxisFromSdl(uint8_t axis, PadAxis& out) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: out = PadAxis::LeftX; return true;
    case SDL_CONTROLLER_AXIS_LEFTY: out = PadAxis::LeftY; return true;
    case SDL_CONTROLLER_AXIS_RIGHTX: out = PadAxis::RightX; return true;
    case SDL_CONTROLLER_AXIS_RIGHTY: out = PadAxis::RightY; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = PadAxis::TriggerLeft; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = PadAxis::TriggerRight; return true;
    default: return false;
  }
}

ShiftState ShiftFromMods(uint16_t mods, uint32_t buttons) {
  ShiftState shift;
  shift.shift = mods & KMOD_SHIFT;
  shift.alt = mods & KMOD_ALT;
  shift.ctrl = mods & KMOD_CTRL;
  shift.left = buttons & SDL_BUTTON_LMASK;
  shift.right = buttons & SDL_BUTTON_RMASK;
  shift.middle = buttons & SDL_BUTTON_MMASK;
  return shift;
}

bool ButtonFromSdl(uint8_t button, MouseButton& out) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      out = MouseButton::Left;
      return true;
    case SDL_BUTTON_RIGHT:
      out = MouseButton::Right;
      return true;
    case SDL_BUTTON_MIDDLE:
      out = MouseButton::Middle;
      return true;
    default:
      return false;  // side buttons: the form has no event for them
  }
}

// The game reads keys, never text, so the X input method SDL opens at start-up goes unused;
// yet in a UTF-8 locale Xlib fills it by parsing the whole UTF-8 compose table, some 15 ms
// of every start before the window can appear. An empty compose file makes that instant. A
// compose file the user chose stands, and the environment is as it was once SDL is up.
class NoComposeTable {
 public:
  NoComposeTable() : set_(!std::getenv(kName)) {
    if (set_) setenv(kName, "/dev/null", 0);
  }
  ~NoComposeTable() {
    if (set_) unsetenv(kName);
  }
  NoComposeTable(const NoComposeTable&) = delete;
  NoComposeTable& operator=(const NoComposeTable&) = delete;

 private:
  static constexpr const char* kName = "XCOMPOSEFILE";
  bool set_;
};

bool StartVideo() {
  NoComposeTable noCompose;
  return SDL_InitSubSystem(kSubsystems) == 0;
}

}  // namespace

SdlWindowSystem::SdlWindowSystem()
    : clock_([] { return static_cast<uint64_t>(SDL_GetTicks64()); }) {
  if (!StartVideo()) {
    throw std::runtime_error(std::string("cannot start the SDL video subsystem: ") +
                             SDL_GetError());
  }
  // Without a desktop SDL falls back to a driver that shows nothing, and the game would run
  // unseen until killed. Only a driver the user asked for by name is taken as meant.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy") &&
      !(asked && *asked)) {
    SDL_QuitSubSystem(kSubsystems);
    throw std::runtime_error(
        "no desktop to show the game on (neither DISPLAY nor WAYLAND_DISPLAY leads to one)");
  }
  const uint32_t type = SDL_RegisterEvents(1);
  if (type == static_cast<uint32_t>(-1)) {
    SDL_QuitSubSystem(kSubsystems);
    throw std::runtime_error("no SDL user event type left");
  }
  userEventType_ = type;
  // Keys arrive as key events; the game takes no text.
  SDL_StopTextInput();
  displayLost_ =
      std::make_unique<DisplayLostWatch>([this] { return OnDisplayLost ? OnDisplayLost() : 1; });
}

SdlWindowSystem::~SdlWindowSystem() {
  displayLost_.reset();
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
  for (auto& weak : windows_) {
    if (auto core = weak.lock()) core->Release();
  }
  SDL_QuitSubSystem(kSubsystems);
}

std::unique_ptr<NativeWindow> SdlWindowSystem::CreateMainWindow(const std::string& title,
                                                                int32_t clientWidth,
                                                                int32_t clientHeight) {
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), 0, 0, std::max(1, clientWidth), std::max(1, clientHeight),
                       SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (!window) {
    throw std::runtime_error(std::string("cannot create the window: ") + SDL_GetError());
  }
  auto core = std::make_shared<SdlWindowCore>(window);
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                [](const std::weak_ptr<SdlWindowCore>& w) { return w.expired(); }),
                 windows_.end());
  windows_.push_back(core);
  return std::make_unique<SdlWindow>(std::move(core));
}

std::shared_ptr<SdlWindowCore> SdlWindowSystem::FindWindow(uint32_t windowId) {
  std::shared_ptr<SdlWindowCore> any;
  for (auto& weak : windows_) {
    auto core = weak.lock();
    if (!core || !core->Alive()) continue;
    if (core->Id() == windowId) return core;
    if (!any) any = core;
  }
  return any;
}

// Pointer events come in window pixels; the form works in client (mode) pixels. A full-screen
// mode is the whole screen: the pointer cannot leave it, so positions over the letterbox bars
// are the nearest edge of the picture.
void SdlWindowSystem::ToClient(uint32_t windowId, Event& event) {
  auto core = FindWindow(windowId);
  if (!core || !core->InMode()) return;
  const Point client = core->WindowPixelsToClient(Point{event.x, event.y});
  event.x = std::clamp(client.x, 0, core->ClientWidth() - 1);
  event.y = std::clamp(client.y, 0, core->ClientHeight() - 1);
}

bool SdlWindowSystem::Translate(const SDL_Event& in, Event& out) {
  out = Event{};
  switch (in.type) {
    case SDL_QUIT:
      out.kind = Event::Kind::Close;
      return true;
    case SDL_WINDOWEVENT:
      switch (in.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          out.kind = Event::Kind::Close;
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
          if (auto core = FindWindow(in.window.windowID)) core->Redraw();
          out.kind = Event::Kind::Paint;
          return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (auto core = FindWindow(in.window.windowID)) core->SizeChanged();
          return false;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // A window manager may redecorate or cover the window as the focus moves: the
          // next frame sends it whole rather than only what changed.
          if (auto core = FindWindow(in.window.windowID)) core->SendAllNext();
          return false;
        default:
          return false;
      }
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = in.key.keysym;
      if ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT)) {
        // Alt+Enter belongs to the window, not the game; a held key toggles once.
        if (!in.key.repeat) {
          if (auto core = FindWindow(in.key.windowID)) core->ToggleFullScreen();
        }
        return false;
      }
      const uint16_t code = VirtualKeyFromSdl(key.sym);
      if (code == 0) return false;
      out.kind = Event::Kind::KeyDown;
      out.key = code;
      out.repeat = in.key.repeat != 0;
      out.shift = ShiftFromMods(key.mod, SDL_GetMouseState(nullptr, nullptr));
      return true;
    }
    case SDL_KEYUP: {
      const uint16_t code = VirtualKeyFromSdl(in.key.keysym.sym);
      if (code == 0) return false;
      out.kind = Event::Kind::KeyUp;
      out.key = code;
      out.shift = ShiftFromMods(in.key.keysym.mod, SDL_GetMouseState(nullptr, nullptr));
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      // A pad plugged in (or there at the start) is opened; its events name it by the
      // number it keeps while connected.
      SDL_GameController* pad = SDL_GameControllerOpen(in.cdevice.which);
      if (!pad) return false;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
      if (pads_.count(id)) return false;  // one pad is reported once
      pads_[id] = pad;
      out.kind = Event::Kind::Pad;
      out.pad.kind = PadEvent::Kind::Added;
      out.pad.pad = id;
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const auto it = pads_.find(in.cdevice.which);
      if (it == pads_.end()) return false;
      SDL_GameControllerClose(it->second);
      pads_.erase(it);
      out.kind = Event::Kind::Pad;
      out.pad.kind = PadEvent::Kind::Removed;
      out.pad.pad = in.cdevice.which;
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (!PadButtonFromSdl(in.cbutton.button, out.pad.button)) return false;
      out.kind = Event::Kind::Pad;
      out.pad.kind = PadEvent::Kind::Button;
      out.pad.pad = in.cbutton.which;
      out.pad.down = in.type == SDL_CONTROLLERBUTTONDOWN;
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (!PadAxisFromSdl(in.caxis.axis, out.pad.axis)) return false;
      out.kind = Event::Kind::Pad;
      out.pad.kind = PadEvent::Kind::Axis;
      out.pad.pad = in.caxis.which;
      out.pad.value = in.caxis.value;
      return true;
    case SDL_MOUSEMOTION:
      out.kind = Event::Kind::MouseMove;
      out.x = in.motion.x;
      out.y = in.motion.y;
      out.shift = ShiftFromMods(SDL_GetModState(), in.motion.state);
      ToClient(in.motion.windowID, out);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (!ButtonFromSdl(in.button.button, out.button)) return false;
      out.kind = in.type == SDL_MOUSEBUTTONDOWN ? Event::Kind::MouseDown : Event::Kind::MouseUp;
      out.x = in.button.x;
      out.y = in.button.y;
      out.shift = ShiftFromMods(SDL_GetModState(), SDL_GetMouseState(nullptr, nullptr));
      ToClient(in.button.windowID, out);
      return true;
    default:
      if (in.type == userEventType_) {
        out.kind = Event::Kind::User;
        out.userCode = in.user.code;
        return true;
      }
      return false;
  }
}

bool SdlWindowSystem::NextEvent(Event& event, uint32_t timeoutMs) {
  const uint64_t deadline = SDL_GetTicks64() + timeoutMs;
  SDL_Event sdlEvent;
  for (;;) {
    int got;
    if (timeoutMs == 0) {
      got = SDL_PollEvent(&sdlEvent);
    } else if (timeoutMs == kWaitForever) {
      got = SDL_WaitEvent(&sdlEvent);
    } else {
      const uint64_t now = SDL_GetTicks64();
      got = now >= deadline
                ? SDL_PollEvent(&sdlEvent)
                : SDL_WaitEventTimeout(
                      &sdlEvent, static_cast<int>(std::min<uint64_t>(deadline - now, INT_MAX)));
    }
    if (!got) return false;
    // Events of no interest to the form do not end the wait.
    if (Translate(sdlEvent, event)) return true;
  }
}

void SdlWindowSystem::PostUserEvent(int32_t userCode) {
  // SDL_PushEvent is safe from any thread (the music runs on the audio thread).
  SDL_Event sdlEvent;
  SDL_zero(sdlEvent);
  sdlEvent.type = userEventType_;
  sdlEvent.user.code = userCode;
  SDL_PushEvent(&sdlEvent);
}

void SdlWindowSystem::ShowWarning(const std::string& title, const std::string& text) {
  SDL_Window* parent = nullptr;
  if (auto core = FindWindow(0); core && core->Visible()) parent = core->Handle();
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), parent);
}

void SdlWindowSystem::SetPointerVisible(bool visible) {
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlWindowSystem::MovePointer(NativeWindow& window, Point client) {
  auto* sdlWindow = dynamic_cast<SdlWindow*>(&window);
  if (!sdlWindow || !sdlWindow->Handle()) return;
  // SDL warps in window pixels, while the form speaks in client (mode) pixels.
  const Point at = sdlWindow->Core()->ClientToWindowPixels(client);
  SDL_WarpMouseInWindow(sdlWindow->Handle(), at.x, at.y);
}

int32_t SdlWindowSystem::DesktopBitDepth() {
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 32;
  return static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format));
}

}  // namespace pelmora::platform
