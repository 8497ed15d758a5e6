// A surface of the headless display: plain memory, with the operations a test chose made to
// fail, and the flip chain of a full-screen primary surface.
#pragma once

#include <memory>

#include "platform/video/headless/headless_state.h"
#include "platform/video/memory_surface.h"

namespace pelmora::video::headless {

class HeadlessSurface : public MemorySurface {
 public:
  // display: the display object that made the surface; a surface keeps it alive, so a
  // display released while surfaces remain reports references left.
  HeadlessSurface(std::shared_ptr<HeadlessState> state, std::shared_ptr<Display> display,
                  uint32_t width, uint32_t height, const PixelFormat& format, uint32_t caps);

  // Flip chain: the back buffer's picture becomes the visible one (copied, so the back
  // buffer keeps what was drawn).
  Result Flip(uint32_t flags) override;
  Result GetAttachedBackBuffer(std::shared_ptr<Surface>& out) override;
  // Restoring a flip chain's primary restores its back buffer too.
  Result Restore() override;

  void AttachBackBuffer(std::shared_ptr<HeadlessSurface> back) { back_ = std::move(back); }
  HeadlessSurface* BackBuffer() const { return back_.get(); }

 protected:
  Result CheckOp(Op op) override { return state_->Take(HeadlessState::Key(op)); }

 private:
  std::shared_ptr<HeadlessState> state_;
  std::shared_ptr<Display> display_;
  std::shared_ptr<HeadlessSurface> back_;
};

}  // namespace pelmora::video::headless
