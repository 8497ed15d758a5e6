/*
 * Creates the shared state, fills in default drivers and modes, and hands it to each display it
 * makes. Displays list their surfaces in that state, which is how the loss and count methods here
 * reach them without owning them.
 */
#include "platform/video/headless/headless_video_system.h"

namespace pelmora::video::headless {

HeadlessVideoSystem::HeadlessVideoSystem() : state_(std::make_shared<HeadlessState>()) {
  state_->drivers = {DriverInfo{"Headless display driver", "display", false, 0}};
  state_->modes = {DisplayMode{320, 240, 16, 60}, DisplayMode{640, 480, 16, 60}};
}

std::vector<DriverInfo> HeadlessVideoSystem::EnumerateDrivers() {
  return state_->drivers;
}

Result HeadlessVideoSystem::CreateDisplay(const uint32_t* driverId, std::shared_ptr<Display>& out) {
  if (Result r = state_->Take(HeadlessState::Key(DisplayOp::CreateDisplay))) return r;
  if (driverId) {
    bool known = false;
    for (const DriverInfo& d : state_->drivers) known = known || (d.hasId && d.id == *driverId);
    if (!known) return kErrInvalidParams;
  }
  // The wider type keeps -1 apart from every real id, even 0xFFFFFFFF.
  auto display = std::make_shared<HeadlessDisplay>(state_, driverId ? int64_t{*driverId} : -1);
  state_->lastDisplay = display;
  out = display;
  return kOk;
}

void HeadlessVideoSystem::FailOperation(DisplayOp op, Result code, int times) {
  // A stored count of 0 would fail every call: Take erases an entry only when counting down from
  // above 0.
  if (times == 0) return;
  // Replaces an earlier plan for the same operation; the counts do not add up.
  state_->failures[HeadlessState::Key(op)] = HeadlessState::Failure{code, times};
}

void HeadlessVideoSystem::FailOperation(MemorySurface::Op op, Result code, int times) {
  if (times == 0) return;
  state_->failures[HeadlessState::Key(op)] = HeadlessState::Failure{code, times};
}

void HeadlessVideoSystem::LoseAllSurfaces() {
  for (auto& weak : state_->surfaces) {
    if (auto s = weak.lock()) s->MarkLost();
  }
}

void HeadlessVideoSystem::LoseSurface(Surface* surface) {
  for (auto& weak : state_->surfaces) {
    auto s = weak.lock();
    if (s && s.get() == surface) s->MarkLost();
  }
}

std::shared_ptr<HeadlessSurface> HeadlessVideoSystem::VisibleSurface() const {
  auto display = CurrentDisplay();
  return display ? display->Primary() : nullptr;
}

size_t HeadlessVideoSystem::LiveSurfaceCount() const {
  size_t n = 0;
  // The list is pruned only when a surface is made, so dead links can still be in it.
  for (auto& weak : state_->surfaces) n += weak.expired() ? 0 : 1;
  return n;
}

}  // namespace pelmora::video::headless
