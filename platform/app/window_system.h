// What the application object needs of the desktop: a window, events, the pointer, a
// message box, the desktop's colour depth and a millisecond clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/app/clock.h"
#include "platform/app/native_window.h"

namespace pelmora::platform {

enum class MouseButton { Left, Right, Middle };

struct ShiftState {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  bool left = false;
  bool right = false;
  bool middle = false;
};

// What a game controller reports, in the layout of the usual pads (A at the bottom of the four
// face buttons, B on the right).
enum class PadButton : uint8_t {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, Count
};
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

struct PadEvent {
  enum class Kind : uint8_t { Added, Removed, Button, Axis };
  Kind kind = Kind::Added;
  int32_t pad = 0;  // the controller's own number while it stays connected
  PadButton button = PadButton::A;
  PadAxis axis = PadAxis::LeftX;
  bool down = false;   // Button
  int32_t value = 0;   // Axis: -32768..32767 (triggers 0..32767)
};

// Window messages, already translated to the form's terms: mouse positions in client
// (mode) pixels, keys as virtual key codes (letters are their upper-case ASCII, Escape 27).
struct Event {
  enum class Kind { KeyDown, KeyUp, MouseDown, MouseMove, MouseUp, Pad, Paint, Close, User };
  Kind kind = Kind::Paint;
  uint16_t key = 0;
  bool repeat = false;  // KeyDown: the window system repeating a held key
  PadEvent pad;         // Kind::Pad
  MouseButton button = MouseButton::Left;
  ShiftState shift;
  int32_t x = 0;
  int32_t y = 0;
  int32_t userCode = 0;  // Kind::User: what the poster meant (music end, ...)
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  virtual std::unique_ptr<NativeWindow> CreateMainWindow(const std::string& title,
                                                         int32_t clientWidth,
                                                         int32_t clientHeight) = 0;
  // Waiting this long means waiting until something arrives.
  static constexpr uint32_t kWaitForever = 0xFFFFFFFF;

  // Next pending event, waiting at most timeoutMs (0: do not wait; kWaitForever: until one
  // arrives). False when none came.
  virtual bool NextEvent(Event& event, uint32_t timeoutMs) = 0;
  // Safe to call from any thread: queues a Kind::User event for the GUI thread.
  virtual void PostUserEvent(int32_t userCode) = 0;

  virtual void ShowWarning(const std::string& title, const std::string& text) = 0;
  virtual void SetPointerVisible(bool visible) = 0;
  // Moves the system pointer to a client position of the window.
  virtual void MovePointer(NativeWindow& window, Point client) = 0;
  virtual int32_t DesktopBitDepth() = 0;

  virtual Clock& GetClock() = 0;

  // Called on the GUI thread when the display has gone away for good (the display server
  // ended): nothing can be shown or asked of it any more. It returns the exit code, and the
  // program then ends at once with it, never going back to what was waiting on the display.
  std::function<int()> OnDisplayLost;
};

}  // namespace pelmora::platform
