// The window system on SDL2: the video and event subsystems for as long as it lives, the one
// window, events translated to the form's terms, the pointer, the message box and the
// millisecond clock.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/sdl/display_lost_watch.h"
#include "platform/app/sdl/sdl_window.h"
#include "platform/app/window_system.h"

namespace pelmora::platform {

class SdlWindowSystem : public WindowSystem {
 public:
  // Starts SDL's video and event subsystems; throws std::runtime_error when it cannot.
  SdlWindowSystem();
  ~SdlWindowSystem() override;
  SdlWindowSystem(const SdlWindowSystem&) = delete;
  SdlWindowSystem& operator=(const SdlWindowSystem&) = delete;

  // Hidden and borderless at (0, 0) until shown; throws std::runtime_error when SDL refuses.
  std::unique_ptr<NativeWindow> CreateMainWindow(const std::string& title, int32_t clientWidth,
                                                 int32_t clientHeight) override;
  bool NextEvent(Event& event, uint32_t timeoutMs) override;
  void PostUserEvent(int32_t userCode) override;
  void ShowWarning(const std::string& title, const std::string& text) override;
  void SetPointerVisible(bool visible) override;
  void MovePointer(NativeWindow& window, Point client) override;
  int32_t DesktopBitDepth() override;
  Clock& GetClock() override { return clock_; }

  // The SDL event type of posted user events.
  uint32_t UserEventType() const { return userEventType_; }

 private:
  // False for SDL events the form has no use for (and for Alt+Enter, handled here).
  bool Translate(const SDL_Event& in, Event& out);
  std::shared_ptr<SdlWindowCore> FindWindow(uint32_t windowId);
  void ToClient(uint32_t windowId, Event& event);

  Clock clock_;
  uint32_t userEventType_ = 0;
  // Every window made, so that their SDL objects go before SDL does, whoever still holds them.
  std::vector<std::weak_ptr<SdlWindowCore>> windows_;
  // The game controllers opened, by the number their events carry.
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  // A display server that ends takes the program with it, after OnDisplayLost.
  std::unique_ptr<DisplayLostWatch> displayLost_;
};

}  // namespace pelmora::platform
