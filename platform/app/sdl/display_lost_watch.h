// Telling that the X display has gone away. Xlib's own answer to a broken connection is to
// print a line and end the process at once, so a game whose display server ended would lose
// the settings and the replay that a shutdown saves. While a watch lives, such an end first
// calls `lost` (which saves what it can, touching no display) and then ends the process with
// the code it returns. Only one watch is active at a time: the newest.
#pragma once

#include <functional>

namespace pelmora::platform {

class DisplayLostWatch {
 public:
  explicit DisplayLostWatch(std::function<int()> lost);
  ~DisplayLostWatch();
  DisplayLostWatch(const DisplayLostWatch&) = delete;
  DisplayLostWatch& operator=(const DisplayLostWatch&) = delete;

 private:
  std::function<int()> lost_;
  void* library_ = nullptr;  // libX11, loaded by SDL already
  void* previous_ = nullptr;
  DisplayLostWatch* outer_ = nullptr;
};

}  // namespace pelmora::platform
