/*
 * Checks VirtualKeyFromSdl against a table of sample keys and the codes expected for them.
 */
#include "platform/app/sdl/sdl_keys.h"

#include <gtest/gtest.h>

namespace pelmora::platform {
namespace {

TEST(SdlKeys, MapToVirtualKeyCodes) {
  // Letters expect upper-case codes: SDLK_a is 97 but gives 65. Both Enter keys share 13.
  const struct {
    SDL_Keycode sdl;
    uint16_t code;
  } cases[] = {
      {SDLK_a, 65},     {SDLK_m, 77},      {SDLK_z, 90},      {SDLK_0, 48},
      {SDLK_9, 57},     {SDLK_ESCAPE, 27}, {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13},
      {SDLK_SPACE, 32}, {SDLK_LEFT, 37},   {SDLK_UP, 38},     {SDLK_RIGHT, 39},
      {SDLK_DOWN, 40},  {SDLK_F1, 112},    {SDLK_F12, 123},   {SDLK_KP_0, 96},
      {SDLK_KP_5, 101}, {SDLK_KP_9, 105},  {SDLK_MENU, 0},    {SDLK_UNKNOWN, 0},
  };
  for (const auto& c : cases) {
    // The key name identifies the failing row, and the loop carries on after it.
    EXPECT_EQ(VirtualKeyFromSdl(c.sdl), c.code) << SDL_GetKeyName(c.sdl);
  }
}

}  // namespace
}  // namespace pelmora::platform
