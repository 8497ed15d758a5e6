// Comparison of a drawn frame with its golden picture in tests/game_screen/golden/.
//
// With PELMORA_UPDATE_GOLDEN=1 in the environment the golden picture is written instead.
// On a mismatch a picture of expected | actual | difference is written into the test's
// working folder, and the failure names it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "display/vexa_gen_surface.h"
#include "tests/game_screen/png_picture.h"

namespace pelmora::testing {

Picture565 CaptureSurface(display::TVexaGenSurface& surface);

::testing::AssertionResult MatchesGolden(const Picture565& actual, const std::string& name);

}  // namespace pelmora::testing
