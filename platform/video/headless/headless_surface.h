// A surface of the headless display: plain memory, with the operations a test chose made to
// fail, and flips counted.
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

  Result GetAttachedBackBuffer(std::shared_ptr<Surface>& out) override;

 protected:
  Result CheckOp(Op op) override { return state_->Take(HeadlessState::Key(op)); }
  Result Flipped() override;

 private:
  std::shared_ptr<HeadlessState> state_;
  std::shared_ptr<Display> display_;
};

}  // namespace pelmora::video::headless
