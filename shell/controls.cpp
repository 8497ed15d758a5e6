/*
 * Collects key, mouse-button and gamepad events between frames and turns them into changes of the
 * live input once per frame. The event handlers write to ControlState alone: held counts and press
 * or release marks for two virtual buttons, a queue of menu steps, and the state of each pad.
 * ApplyControls then spends the marks and the queue, settling buttons before it moves the pointer.
 * It has to run once at each frame start, because its frameStarts counter is how the mouse
 * handlers tell whether a frame has seen a press.
 */
#include "shell/controls.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace pelmora {

namespace {

using platform::PadAxis;
using platform::PadButton;
using platform::PadEvent;

// Keys and stick share the top step, so at equal speed a fully pushed stick moves as fast as a
// long-held key.
constexpr int32_t kFirstStep = 4;
constexpr int32_t kLastStep = 24;
constexpr int32_t kAxisMax = 32767;

// Counts sources, so with Space and Enter both down the button stays held until the second is let
// go.
void Press(VirtualButton& b) {
  ++b.held;
  b.pressed = true;
}

void Release(VirtualButton& b) {
  // A release without a counted press must not take the count below zero, or the next press would
  // leave it at 0 and pass for a tap.
  if (b.held == 0) return;
  if (--b.held == 0) b.released = true;
}

// A virtual button's changes since the last frame start, laid into the live input as a mouse
// button's would be: a press holds it, a release lets it go and restarts the menu-click count,
// and a press already let go holds it for this frame only.
void ApplyButton(VirtualButton& b, bool& button, InputState& input) {
  // Runs before the new press is looked at: a second tap arriving now still restarts the click
  // count and then holds the button again.
  if (b.releaseNext) {
    button = false;
    input.ClickHoldFrames = 0;
    b.releaseNext = false;
  }
  if (b.pressed) {
    button = true;
    b.pressed = false;
    b.released = false;
    // Pressed and already let go: the mark makes the next call release it, so one frame sees it
    // held.
    if (b.held == 0) b.releaseNext = true;
  } else if (b.released) {
    b.released = false;
    if (b.held == 0) {
      button = false;
      input.ClickHoldFrames = 0;
    }
  }
}

// The pointer leads into the vector, so adding or erasing a pad invalidates it.
PadControls* FindPad(ControlState& c, int32_t id) {
  for (PadControls& p : c.pads)
    if (p.id == id) return &p;
  return nullptr;
}

bool& PadButtonHeld(PadControls& p, PadButton b) {
  return p.buttons[static_cast<size_t>(b)];
}

// The pad that steers: the one the settings name (the n-th connected), or else the first one
// used.
bool MaySteer(const ControlState& c, const ControlTuning& t, int32_t id) {
  // Once a pad steers, the setting is no longer consulted here; it decides only who may claim a
  // free place.
  if (c.steering >= 0) return c.steering == id;
  if (t.pad <= 0) return true;
  return static_cast<size_t>(t.pad) <= c.pads.size() &&
         c.pads[static_cast<size_t>(t.pad - 1)].id == id;
}

// Maps the travel beyond the dead zone linearly onto 0 to 24, then applies the key speed. With
// dead zone 8000 and speed 100, 20384 gives 24 * 12384 / 24767 = 12, and 32767 gives 24.
int32_t StickStep(int32_t value, int32_t deadZone, int32_t keySpeed) {
  // An axis can report -32768, one more than the positive end; the cap keeps both ends at the same
  // step.
  const int32_t magnitude = std::min(std::abs(value), kAxisMax);
  if (magnitude <= deadZone || deadZone >= kAxisMax) return 0;
  const int64_t step = static_cast<int64_t>(kLastStep) * (magnitude - deadZone) * keySpeed /
                       (static_cast<int64_t>(kAxisMax - deadZone) * 100);
  // Just outside the dead zone the division gives 0; at least one pixel keeps a slight push
  // moving.
  const int32_t s = static_cast<int32_t>(std::max<int64_t>(step, 1));
  return value < 0 ? -s : s;
}

}  // namespace

int32_t KeyStep(int32_t frames, int32_t keySpeed) {
  // Frame 1 gives 4, frame 10 gives 13, and from frame 21 on it stays at 24. At speed 50 those
  // become 2, 6 and 12.
  const int32_t base = std::min(kFirstStep + std::max(frames, 1) - 1, kLastStep);
  return std::max(1, base * keySpeed / 100);
}

int32_t NearestItem(const std::vector<std::array<int32_t, 4>>& items, PixelPoint from,
                    NavDirection d) {
  // From an item: within 45 degrees of the direction first, and only when nothing lies there,
  // anything on that side. From no item: the nearest on that side.
  bool onItem = false;
  for (const auto& [x, y, w, h] : items)
    onItem |= from.x >= x && from.x < x + w && from.y >= y && from.y < y + h;
  for (const bool cone : {true, false}) {
    // With the pointer on no item the cone pass is skipped, leaving the pass that takes the whole
    // side.
    if (cone && !onItem) continue;
    int32_t best = -1;
    int64_t bestScore = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      const auto& [x, y, w, h] = items[i];
      if (from.x >= x && from.x < x + w && from.y >= y && from.y < y + h) continue;  // here
      const int32_t dx = x + w / 2 - from.x;
      const int32_t dy = y + h / 2 - from.y;
      int32_t along = 0, across = 0;
      switch (d) {
        case NavDirection::Left:
          along = -dx, across = dy;
          break;
        case NavDirection::Right:
          along = dx, across = dy;
          break;
        case NavDirection::Up:
          along = -dy, across = dx;
          break;
        case NavDirection::Down:
          along = dy, across = dx;
          break;
      }
      if (along <= 0 || (cone && std::abs(across) > along)) continue;
      // Sideways distance counts double: going right, an item 40 across and 10 down scores 60 and
      // loses to one straight ahead at 55. On equal scores the earlier item stays.
      const int64_t score =
          static_cast<int64_t>(along) + 2 * static_cast<int64_t>(std::abs(across));
      if (best < 0 || score < bestScore) {
        best = static_cast<int32_t>(i);
        bestScore = score;
      }
    }
    if (best >= 0) return best;
  }
  return -1;
}

bool ControlKeyDown(ControlState& c, uint16_t key, bool repeat) {
  switch (key) {
    case kKeyLeft:
      c.leftHeld = true;
      c.moves.push_back(NavDirection::Left);
      return true;
    case kKeyRight:
      c.rightHeld = true;
      c.moves.push_back(NavDirection::Right);
      return true;
    case kKeyUp:
      c.moves.push_back(NavDirection::Up);
      return true;
    case kKeyDown:
      c.moves.push_back(NavDirection::Down);
      return true;
    case kKeySpace:
    case kKeyEnter:
      // Auto-repeat sends many downs for one up; counting them would leave the button held after
      // the key is let go.
      if (!repeat) Press(c.left);
      return true;
    case kKeyTab:
      if (!repeat) Press(c.right);
      return true;
    default:
      return false;
  }
}

bool ControlKeyUp(ControlState& c, uint16_t key) {
  switch (key) {
    case kKeyLeft:
      c.leftHeld = false;
      return true;
    case kKeyRight:
      c.rightHeld = false;
      return true;
    case kKeySpace:
    case kKeyEnter:
      Release(c.left);
      return true;
    case kKeyTab:
      Release(c.right);
      return true;
    default:
      return false;
  }
}

void ControlPad(ControlState& c, const PadEvent& e, const ControlTuning& t) {
  switch (e.kind) {
    case PadEvent::Kind::Added:
      if (!FindPad(c, e.pad)) c.pads.push_back(PadControls{e.pad, {}, {}});
      return;
    case PadEvent::Kind::Removed: {
      PadControls* pad = FindPad(c, e.pad);
      if (!pad) return;
      // What it held is let go.
      for (PadButton b : {PadButton::A})
        if (PadButtonHeld(*pad, b)) Release(c.left);
      for (PadButton b : {PadButton::B, PadButton::X})
        if (PadButtonHeld(*pad, b)) Release(c.right);
      // Erasing shifts later pads forward, so the n-th connected pad of the settings can become a
      // different one.
      c.pads.erase(c.pads.begin() + (pad - c.pads.data()));
      if (c.steering == e.pad) {
        c.steering = -1;
        c.steeringLost = true;
      }
      return;
    }
    case PadEvent::Kind::Button:
    case PadEvent::Kind::Axis:
      break;
  }
  PadControls* pad = FindPad(c, e.pad);
  if (!pad) {  // events of a pad that was there before anyone said so
    c.pads.push_back(PadControls{e.pad, {}, {}});
    pad = &c.pads.back();
  }
  if (e.kind == PadEvent::Kind::Axis) {
    pad->axes[static_cast<size_t>(e.axis)] = e.value;
    if (std::abs(e.value) > t.padDeadZone && MaySteer(c, t, e.pad)) c.steering = e.pad;
    return;
  }
  bool& held = PadButtonHeld(*pad, e.button);
  // Repeated reports of the same state stop here, so one physical press is not counted twice.
  if (held == e.down) return;
  held = e.down;
  if (!MaySteer(c, t, e.pad)) return;
  c.steering = e.pad;
  switch (e.button) {
    case PadButton::A:
      e.down ? Press(c.left) : Release(c.left);
      break;
    case PadButton::B:
    case PadButton::X:
      e.down ? Press(c.right) : Release(c.right);
      break;
    case PadButton::Start:
      if (e.down) c.escapePressed = true;
      break;
    case PadButton::DpadLeft:
      if (e.down) c.moves.push_back(NavDirection::Left);
      break;
    case PadButton::DpadRight:
      if (e.down) c.moves.push_back(NavDirection::Right);
      break;
    case PadButton::DpadUp:
      if (e.down) c.moves.push_back(NavDirection::Up);
      break;
    case PadButton::DpadDown:
      if (e.down) c.moves.push_back(NavDirection::Down);
      break;
    default:
      break;
  }
}

void MouseButtonDown(ControlState& c, bool leftButton) {
  ControlState::MouseTap& tap = leftButton ? c.mouseLeft : c.mouseRight;
  tap.downAt = c.frameStarts;
  tap.releaseNext = false;
}

bool MouseButtonUp(ControlState& c, bool leftButton) {
  ControlState::MouseTap& tap = leftButton ? c.mouseLeft : c.mouseRight;
  // A different count means a frame start has come since the press, so the caller can let go at
  // once.
  if (tap.downAt != c.frameStarts) return true;
  // No frame has seen it held yet: the next one will, and the one after sees it let go.
  tap.releaseNext = true;
  return false;
}

void ApplyControls(ControlState& c, const ControlTuning& t, bool barScreen,
                   const std::vector<std::array<int32_t, 4>>& items, InputState& input) {
  ++c.frameStarts;
  for (auto [tap, button] : {std::pair{&c.mouseLeft, &input.LeftButtonDown},
                             std::pair{&c.mouseRight, &input.RightButtonDown}}) {
    // Pressed and released at count 5: the start that makes it 6 leaves the button held, and the
    // one that makes it 7 lets it go.
    if (tap->releaseNext && c.frameStarts >= tap->downAt + 2) {
      *button = false;
      input.ClickHoldFrames = 0;
      tap->releaseNext = false;
    }
  }
  ApplyButton(c.left, input.LeftButtonDown, input);
  ApplyButton(c.right, input.RightButtonDown, input);
  if (c.escapePressed) input.EscapeRequested = true;
  c.escapePressed = false;
  // A pad unplugged in play pauses the game.
  if (c.steeringLost && barScreen) input.EscapeRequested = true;
  c.steeringLost = false;

  PadControls* pad = c.steering >= 0 ? FindPad(c, c.steering) : nullptr;
  if (barScreen) {
    const bool padLeft = pad && PadButtonHeld(*pad, PadButton::DpadLeft);
    const bool padRight = pad && PadButtonHeld(*pad, PadButton::DpadRight);
    // Key and D-pad the same way count once, and opposite ways cancel, which also restarts the
    // acceleration.
    const int32_t direction =
        ((c.rightHeld || padRight) ? 1 : 0) - ((c.leftHeld || padLeft) ? 1 : 0);
    if (direction != 0) {
      c.heldFrames = direction == c.heldDirection ? c.heldFrames + 1 : 1;
      c.heldDirection = direction;
      input.MousePos.x += direction * KeyStep(c.heldFrames, t.keySpeed);
    } else {
      c.heldFrames = 0;
      c.heldDirection = 0;
    }
    if (pad)
      input.MousePos.x +=
          StickStep(pad->axes[static_cast<size_t>(PadAxis::LeftX)], t.padDeadZone, t.keySpeed);
  } else {
    c.heldFrames = 0;
    c.heldDirection = 0;
    // Steps run in the order they were asked, each from where the last one left the pointer; one
    // that finds no item leaves it there.
    for (NavDirection d : c.moves) {
      const int32_t i = NearestItem(items, input.MousePos, d);
      if (i < 0) continue;
      const auto& [x, y, w, h] = items[static_cast<size_t>(i)];
      input.MousePos = PixelPoint{x + w / 2, y + h / 2};
    }
  }
  // Cleared on bar screens too, so arrows pressed in play do not walk the pointer in the next
  // menu.
  c.moves.clear();
}

}  // namespace pelmora
