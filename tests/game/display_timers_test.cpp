// The two display timers of the techs, stepped as the drawing of the effects steps them once a
// frame, without drawing anything.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/tech_use.h"

namespace pelmora::testing {
namespace {

// Zero is idle, so a timer started at 1 shows 2 on its first step; stepping from 64 or from a
// value out of range, such as 900 or -5, shows 0 and clears the timer.
TEST(DisplayTimers, GotTechShowsFrames2To64ThenStops) {
  const struct {
    int32_t before, shown, after;
  } cases[] = {
      {0, 0, 0}, {1, 2, 2}, {62, 63, 63}, {63, 64, 64}, {64, 0, 0}, {900, 0, 0}, {-5, 0, 0},
  };
  for (const auto& c : cases) {
    Techs tech;
    tech.GotTechTimer = c.before;
    EXPECT_EQ(StepGotTechTimer(tech), c.shown) << c.before;
    EXPECT_EQ(tech.GotTechTimer, c.after) << c.before;
  }
}

// Having no stock, or a selection that is no tech, clears a running timer at once: 40 goes to 0,
// not to 41.
TEST(DisplayTimers, SelectedTechShowsFor179FramesWhileInStock) {
  const struct {
    int32_t before, selected, stock;
    bool shown;
    int32_t after;
  } cases[] = {
      {1, 2, 1, true, 2},   {179, 2, 1, true, 180}, {180, 2, 1, false, 0}, {0, 2, 1, false, 0},
      {40, 2, 0, false, 0}, {40, 7, 1, false, 0},   {40, -1, 1, false, 0}, {-3, 2, 1, false, 0},
  };
  for (const auto& c : cases) {
    Techs tech;
    tech.SelectedTechTimer = c.before;
    tech.SelectedTech = c.selected;
    // A selection such as -1 has no slot in TechStock, so writing its stock would go out of
    // bounds.
    if (c.selected >= 0 && c.selected < kTechCount) tech.TechStock[c.selected] = c.stock;
    EXPECT_EQ(StepSelectedTechTimer(tech), c.shown) << c.before << " " << c.selected;
    EXPECT_EQ(tech.SelectedTechTimer, c.after) << c.before << " " << c.selected;
  }
}

}  // namespace
}  // namespace pelmora::testing
