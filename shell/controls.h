// Playing without a mouse: the arrow keys and a gamepad's stick and D-pad move the bar, Space
// or Enter and the pad's A are the left button, Tab and B or X the right one, the pad's Start is
// Escape; in the menus the arrows and the D-pad walk the pointer from item to item. The window's
// handlers only record what is held here; at the start of each frame, before a replay takes the
// frame's input, it becomes pointer motion and button changes in the live input, exactly as a
// mouse would have made them, so a replay keeps them as such.
//
// Taps count too: a button pressed and released before a frame saw it is held for that one
// frame and released at the next.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/input_state.h"
#include "platform/app/window_system.h"

namespace pelmora {

// A mouse, key or pad button as the rules see it: the left or the right one.
struct VirtualButton {
  int32_t held = 0;          // sources holding it now (keys, pad buttons)
  bool pressed = false;      // pressed since the last frame start
  bool released = false;     // let go since the last frame start
  bool releaseNext = false;  // a tap: released at the next frame start
};

struct PadControls {
  int32_t id = 0;
  std::array<bool, static_cast<size_t>(platform::PadButton::Count)> buttons{};
  std::array<int32_t, static_cast<size_t>(platform::PadAxis::Count)> axes{};
};

enum class NavDirection : uint8_t { Left, Right, Up, Down };

struct ControlState {
  // Keys and the steering pad's D-pad held for moving the bar.
  bool leftHeld = false, rightHeld = false;
  int32_t heldFrames = 0;  // frames the bar has been pushed the same way
  int32_t heldDirection = 0;
  VirtualButton left, right;
  bool escapePressed = false;
  std::vector<NavDirection> moves;  // menu steps asked since the last frame start
  std::vector<PadControls> pads;    // connected, in the order they came
  int32_t steering = -1;            // the pad that steers: the first one used
  bool steeringLost = false;        // it was unplugged since the last frame start
  // The mouse's own taps: each button as pressed at which frame start, and let go before any
  // frame saw it.
  struct MouseTap {
    uint32_t downAt = 0;
    bool releaseNext = false;
  };
  uint32_t frameStarts = 0;
  MouseTap mouseLeft, mouseRight;
};

// What the frame start needs of the settings and the screen.
struct ControlTuning {
  int32_t keySpeed = 100;      // per cent
  int32_t padDeadZone = 8000;  // of 32767
  int32_t pad = 0;             // 0: the first used; n: the n-th connected
};

// Which key codes are which: the arrows, Space, Enter, Tab, Backspace.
constexpr uint16_t kKeyBackspace = 8, kKeyTab = 9, kKeyEnter = 13, kKeySpace = 32;
constexpr uint16_t kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;

// A key the controls take (true), pressed or (repeat) repeating; a repeat moves in the menus
// but never presses a button again.
bool ControlKeyDown(ControlState& c, uint16_t key, bool repeat);
bool ControlKeyUp(ControlState& c, uint16_t key);
// A pad event: only the pad that steers acts (the first one used, or the one the settings
// name); unplugging it in play asks for the pause at the next frame start.
void ControlPad(ControlState& c, const platform::PadEvent& e, const ControlTuning& t);
// The mouse's buttons; a release before a frame saw the press is kept for the next frame.
// MouseButtonUp is true when the button is to be let go now.
void MouseButtonDown(ControlState& c, bool leftButton);
bool MouseButtonUp(ControlState& c, bool leftButton);

// At the start of a frame: the held keys and pad become pointer motion (on the bar screens,
// `barScreen`) or steps from item to item (elsewhere, over `items`, the menu items the frame
// before showed), and button changes, in `input`. `pause` asks for the pause (Escape) when
// the steering pad was unplugged on a bar screen.
void ApplyControls(ControlState& c, const ControlTuning& t, bool barScreen,
                   const std::vector<std::array<int32_t, 4>>& items, InputState& input);

// The pointer's step this frame for keys held `frames` frames (1, 2, ...), in work-screen
// pixels before the slide rate scales it: 4, rising by one a frame to 24, times the key speed.
int32_t KeyStep(int32_t frames, int32_t keySpeed);
// The nearest item in a direction from a point, or -1.
int32_t NearestItem(const std::vector<std::array<int32_t, 4>>& items, PixelPoint from,
                    NavDirection d);

}  // namespace pelmora
