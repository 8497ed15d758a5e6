/*
 * Stands in for a desktop by keeping windows, events and time in memory. The Push functions build
 * an Event and append it to one queue, which NextEvent empties from the front under the same
 * mutex, so events come out in the order they went in. Window geometry and flags live in a state
 * object shared between the window and the system, so both sides see a change at once. Just the
 * queue is locked; the rest is plain data without protection against other threads.
 */
#include "platform/app/headless/headless_window_system.h"

#include <chrono>
#include <stdexcept>
#include <utility>

namespace pelmora::platform {

HeadlessWindow::HeadlessWindow(std::shared_ptr<HeadlessWindowState> state)
    : state_(std::move(state)) {}

// The state outlives the window through the system's own reference, so a closed window reads as
// neither alive nor visible instead of dangling.
HeadlessWindow::~HeadlessWindow() {
  state_->alive = false;
  state_->visible = false;
}

void HeadlessWindow::Show() {
  state_->visible = true;
}
bool HeadlessWindow::Visible() const {
  return state_->visible;
}
void HeadlessWindow::BringToFront() {
  ++state_->raiseCount;
}
void HeadlessWindow::SetBounds(const Bounds& bounds) {
  state_->bounds = bounds;
}
Bounds HeadlessWindow::GetBounds() const {
  return state_->bounds;
}
int32_t HeadlessWindow::ClientWidth() const {
  return state_->bounds.width;
}
int32_t HeadlessWindow::ClientHeight() const {
  return state_->bounds.height;
}

Point HeadlessWindow::ClientToScreen(Point client) const {
  // Without a frame, the client origin is the top left of the bounds: a window at (100, 50) maps
  // client (3, 4) to screen (103, 54).
  return Point{state_->bounds.left + client.x, state_->bounds.top + client.y};
}

bool HeadlessWindow::Active() const {
  return state_->active;
}

namespace {
uint64_t SteadyMilliseconds() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

HeadlessWindowSystem::HeadlessWindowSystem(uint32_t startTick) : clock_(SteadyMilliseconds) {
  clock_.Set(startTick, true);
}

std::unique_ptr<NativeWindow> HeadlessWindowSystem::CreateMainWindow(const std::string& title,
                                                                     int32_t clientWidth,
                                                                     int32_t clientHeight) {
  // The failure happens once. The text is moved out and the member cleared before the throw,
  // because a moved-from string need not be empty and the next call must succeed. Nothing else has
  // changed by then, so the window count and the last window's state stay as they were.
  if (!failNextWindow_.empty()) {
    const std::string why = std::move(failNextWindow_);
    failNextWindow_.clear();
    throw std::runtime_error(why);
  }
  // A fresh state for this window; an earlier window still alive keeps its own through its own
  // reference.
  window_ = std::make_shared<HeadlessWindowState>();
  window_->title = title;
  window_->bounds = Bounds{windowPosition_.x, windowPosition_.y, clientWidth, clientHeight};
  ++windowsCreated_;
  return std::make_unique<HeadlessWindow>(window_);
}

bool HeadlessWindowSystem::NextEvent(Event& event, uint32_t timeoutMs) {
  // The lock lasts for one attempt and is released before OnWait runs. OnWait can therefore push
  // events without deadlocking on the mutex, which is not recursive.
  auto pop = [&] {
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (queue_.empty()) return false;
    event = queue_.front();
    queue_.pop_front();
    return true;
  };
  if (pop()) return true;
  // A poll with timeout 0 leaves no trace: it is not recorded as a wait, does not call OnWait and
  // does not move the clock.
  if (timeoutMs == 0) return false;
  waits_.push_back(timeoutMs);
  if (OnWait) OnWait(timeoutMs);
  // An event pushed by OnWait is delivered in this same call, and the clock is then not advanced.
  // With a timeout of 16 and still no event, the clock moves on by 16.
  if (pop()) return true;
  // Time passes while one waits: this is what lets a frame limiter get past its wait on a
  // clock that otherwise stands still.
  if (timeoutMs != kWaitForever) clock_.Advance(timeoutMs);
  return false;
}

void HeadlessWindowSystem::Push(const Event& event) {
  std::lock_guard<std::mutex> lock(queueMutex_);
  queue_.push_back(event);
}

void HeadlessWindowSystem::PostUserEvent(int32_t userCode) {
  Event event;
  event.kind = Event::Kind::User;
  event.userCode = userCode;
  Push(event);
}

void HeadlessWindowSystem::PushKey(uint16_t key, ShiftState shift) {
  Event event;
  event.kind = Event::Kind::KeyDown;
  event.key = key;
  event.shift = shift;
  Push(event);
}

bool HeadlessWindow::FullScreen() const {
  return state_->fullScreen;
}

void HeadlessWindow::SetFullScreen(bool fullScreen) {
  state_->fullScreen = fullScreen;
}

void HeadlessWindow::SetIcon(const unsigned char* rgba, int32_t size) {
  // Null pixels count as taking the icon away, whatever size came with them.
  state_->iconSize = rgba ? size : 0;
}

void HeadlessWindowSystem::PushKeyDown(uint16_t key, bool repeat) {
  Event event;
  event.kind = Event::Kind::KeyDown;
  event.key = key;
  event.repeat = repeat;
  Push(event);
}

void HeadlessWindowSystem::PushKeyUp(uint16_t key) {
  Event event;
  event.kind = Event::Kind::KeyUp;
  event.key = key;
  Push(event);
}

void HeadlessWindowSystem::PushPad(const PadEvent& pad) {
  Event event;
  event.kind = Event::Kind::Pad;
  event.pad = pad;
  Push(event);
}

void HeadlessWindowSystem::PushMouseDown(MouseButton button, int32_t x, int32_t y,
                                         ShiftState shift) {
  Event event;
  event.kind = Event::Kind::MouseDown;
  event.button = button;
  event.shift = shift;
  event.x = x;
  event.y = y;
  Push(event);
}

void HeadlessWindowSystem::PushMouseUp(MouseButton button, int32_t x, int32_t y, ShiftState shift) {
  Event event;
  event.kind = Event::Kind::MouseUp;
  event.button = button;
  event.shift = shift;
  event.x = x;
  event.y = y;
  Push(event);
}

void HeadlessWindowSystem::PushMouseMove(int32_t x, int32_t y, ShiftState shift) {
  Event event;
  event.kind = Event::Kind::MouseMove;
  event.shift = shift;
  event.x = x;
  event.y = y;
  Push(event);
}

void HeadlessWindowSystem::PushPaint() {
  Event event;
  event.kind = Event::Kind::Paint;
  Push(event);
}

void HeadlessWindowSystem::LoseDisplay() {
  // With no handler set, the recorded exit code is 1; before any loss it is the -1 from the
  // header.
  displayLostExitCode_ = OnDisplayLost ? OnDisplayLost() : 1;
}

void HeadlessWindowSystem::PushClose() {
  Event event;
  event.kind = Event::Kind::Close;
  Push(event);
}

size_t HeadlessWindowSystem::PendingEvents() const {
  std::lock_guard<std::mutex> lock(queueMutex_);
  return queue_.size();
}

void HeadlessWindowSystem::ShowWarning(const std::string& title, const std::string& text) {
  warnings_.push_back(Warning{title, text});
}

void HeadlessWindowSystem::SetPointerVisible(bool visible) {
  pointerVisible_ = visible;
}

void HeadlessWindowSystem::MovePointer(NativeWindow&, Point client) {
  pointerPosition_ = client;
  ++pointerMoves_;
}

void HeadlessWindowSystem::SetWindowPosition(int32_t left, int32_t top) {
  windowPosition_ = Point{left, top};
  // The system still holds the last window's state after that window is destroyed, so this can
  // update a closed window's record. Before the first window there is nothing to move, and the
  // position waits for CreateMainWindow.
  if (window_) {
    window_->bounds.left = left;
    window_->bounds.top = top;
  }
}

}  // namespace pelmora::platform
