// A window system without a display, for tests and CI: events come from a queue the test
// fills, the clock stands still until told (or until someone waits), and everything the
// program asks of the desktop (warnings, pointer, window geometry) is recorded for the test
// to read. A whole game can run frames on it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/app/window_system.h"

namespace pelmora::platform {

// What became of the window, kept by the system so that a test can still look after the
// window itself is gone.
struct HeadlessWindowState {
  std::string title;
  Bounds bounds;  // there are no frames: the outer bounds are the client area
  bool visible = false;
  bool active = true;
  bool alive = true;
  int raiseCount = 0;
  bool fullScreen = true;
  int32_t iconSize = 0;  // the icon given, 0 none
};

class HeadlessWindow : public NativeWindow {
 public:
  explicit HeadlessWindow(std::shared_ptr<HeadlessWindowState> state);
  ~HeadlessWindow() override;

  void Show() override;
  bool Visible() const override;
  void BringToFront() override;
  void SetBounds(const Bounds& bounds) override;
  Bounds GetBounds() const override;
  int32_t ClientWidth() const override;
  int32_t ClientHeight() const override;
  Point ClientToScreen(Point client) const override;
  bool Active() const override;
  bool FullScreen() const override;
  void SetFullScreen(bool fullScreen) override;
  void SetIcon(const unsigned char* rgba, int32_t size) override;

  HeadlessWindowState& State() { return *state_; }

 private:
  std::shared_ptr<HeadlessWindowState> state_;
};

class HeadlessWindowSystem : public WindowSystem {
 public:
  struct Warning {
    std::string title;
    std::string text;
  };

  // The clock starts frozen at startTick.
  explicit HeadlessWindowSystem(uint32_t startTick = 0);

  std::unique_ptr<NativeWindow> CreateMainWindow(const std::string& title, int32_t clientWidth,
                                                 int32_t clientHeight) override;
  // With the queue empty, a wait calls OnWait (which may push events); if still nothing is
  // there, a timed wait lets the clock run on by the timeout and returns false at once, and
  // an endless wait returns false as well (nothing could ever arrive).
  bool NextEvent(Event& event, uint32_t timeoutMs) override;
  void PostUserEvent(int32_t userCode) override;  // any thread
  void ShowWarning(const std::string& title, const std::string& text) override;
  void SetPointerVisible(bool visible) override;
  void MovePointer(NativeWindow& window, Point client) override;
  int32_t DesktopBitDepth() override { return desktopBitDepth_; }
  Clock& GetClock() override { return clock_; }

  // --- the test's side ---
  void Push(const Event& event);
  void PushKey(uint16_t key, ShiftState shift = {});
  // A key pressed (and, with repeat, a repeat of a held one) and released, separately.
  void PushKeyDown(uint16_t key, bool repeat = false);
  void PushKeyUp(uint16_t key);
  // The headless twin of the game controllers.
  void PushPad(const PadEvent& pad);
  void PushMouseDown(MouseButton button, int32_t x, int32_t y, ShiftState shift = {});
  void PushMouseUp(MouseButton button, int32_t x, int32_t y, ShiftState shift = {});
  void PushMouseMove(int32_t x, int32_t y, ShiftState shift = {});
  void PushPaint();
  void PushClose();
  // The display goes away, as a display server that ended: OnDisplayLost runs and its exit
  // code is kept (the desktop backend would end the program with it).
  void LoseDisplay();
  int DisplayLostExitCode() const { return displayLostExitCode_; }
  size_t PendingEvents() const;

  // Called with the timeout whenever a wait (timeout above 0) finds the queue empty.
  std::function<void(uint32_t timeoutMs)> OnWait;
  // The timeouts of those waits, in order.
  const std::vector<uint32_t>& Waits() const { return waits_; }

  const std::vector<Warning>& Warnings() const { return warnings_; }
  bool PointerVisible() const { return pointerVisible_; }
  // Last position given to MovePointer, in client pixels, and how often it was called.
  Point PointerPosition() const { return pointerPosition_; }
  int PointerMoves() const { return pointerMoves_; }

  void SetDesktopBitDepth(int32_t bits) { desktopBitDepth_ = bits; }
  // The next CreateMainWindow throws std::runtime_error(why), as a desktop without room for a
  // window would.
  void FailNextWindow(std::string why) { failNextWindow_ = std::move(why); }
  // Where windows sit on the screen (also moves the current one).
  void SetWindowPosition(int32_t left, int32_t top);
  // The window created last, alive or not; null before the first.
  HeadlessWindowState* Window() { return window_.get(); }
  int WindowsCreated() const { return windowsCreated_; }

 private:
  Clock clock_;
  mutable std::mutex queueMutex_;  // PostUserEvent may come from another thread
  std::deque<Event> queue_;
  std::vector<uint32_t> waits_;
  std::vector<Warning> warnings_;
  int displayLostExitCode_ = -1;
  bool pointerVisible_ = true;
  Point pointerPosition_;
  int pointerMoves_ = 0;
  int32_t desktopBitDepth_ = 16;
  Point windowPosition_;
  std::shared_ptr<HeadlessWindowState> window_;
  int windowsCreated_ = 0;
  std::string failNextWindow_;
};

}  // namespace pelmora::platform
