// Started without a desktop, the window system says so instead of running unseen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/app/sdl/sdl_window_system.h"

namespace pelmora::testing {
namespace {

TEST(SdlNoDesktopDeathTest, WithoutADisplayTheWindowSystemRefusesToStart) {
  // In a child of its own: the environment and SDL's state stay the parent's.
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        try {
          platform::SdlWindowSystem system;
        } catch (const std::runtime_error& e) {
          std::exit(std::string(e.what()).find("desktop") != std::string::npos ||
                            std::string(e.what()).find("video") != std::string::npos
                        ? 3
                        : 4);
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace pelmora::testing
