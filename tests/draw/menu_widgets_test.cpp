// The menu pieces: the hover test's edges, the click timing with its auto-repeat, the
// highlight's pulse, and the pointer kept on the screen.
#include "draw/menu_widgets.h"

#include <gtest/gtest.h>

#include <vector>

#include "draw_rig.h"

namespace pelmora::draw::testing {
namespace {

// The calls (0-based) of a held button that count as clicks.
std::vector<int32_t> ClicksWhileHeld(int32_t fps, int32_t calls) {
  std::vector<int32_t> clicks;
  int32_t hold = 0;
  for (int32_t i = 0; i < calls; ++i)
    if (MenuClick(true, false, hold, fps)) clicks.push_back(i);
  return clicks;
}

TEST(MenuClick, OnePressOneClickThenRepeatsAfterHalfASecond) {
  // 60 fps: silent until more than 30 calls were counted, then every second call.
  EXPECT_EQ(ClicksWhileHeld(60, 36), (std::vector<int32_t>{0, 32, 34}));
  // 125 fps: the interval rounds to 4.
  EXPECT_EQ(ClicksWhileHeld(125, 72), (std::vector<int32_t>{0, 64, 68}));
  // 45 fps: 1.5 rounds to 2 (halves to even).
  EXPECT_EQ(ClicksWhileHeld(45, 27), (std::vector<int32_t>{0, 24, 26}));
  // At 15 fps or fewer (0 in the first second) the interval would be 0: every call repeats
  // once the hold has passed half a second.
  EXPECT_EQ(ClicksWhileHeld(0, 3), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(ClicksWhileHeld(15, 10), (std::vector<int32_t>{0, 8, 9}));
  // No button: nothing, and the hold is left as it was.
  int32_t hold = 7;
  EXPECT_FALSE(MenuClick(false, false, hold, 60));
  EXPECT_EQ(hold, 7);
  // The right button clicks too.
  hold = 0;
  EXPECT_TRUE(MenuClick(false, true, hold, 60));
  EXPECT_EQ(hold, 1);
}

TEST(MenuItemHit, TheRightAndBottomEdgesAreOutside) {
  DrawRig rig;
  const struct {
    int32_t x, y;
    bool hit;
  } cases[] = {{112, 112, true},  {207, 119, true},  {208, 115, false},
               {150, 120, false}, {111, 115, false}, {150, 111, false}};
  for (const auto& c : cases) {
    const uint32_t before = rig.work.GetPixel(112, 112);
    EXPECT_EQ(MenuItemHit(rig.kit, 0, c.x, c.y, 112, 112, 96, 8), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(rig.work.GetPixel(112, 112) != before, c.hit);  // highlighted only when hit
  }
}

TEST(DrawHighlight, GreenPulsesDownThenUp) {
  const struct {
    int32_t pulse;
    uint32_t green;
  } cases[] = {{0, 255}, {1, 239}, {15, 15}, {16, 1}, {17, 17}, {31, 241}};
  for (const auto& c : cases) {
    EXPECT_EQ(HighlightColor(c.pulse) & 0xFF, 255u);
    EXPECT_EQ((HighlightColor(c.pulse) >> 8) & 0xFF, c.green) << c.pulse;
    EXPECT_EQ(HighlightColor(c.pulse) >> 16, 0u);
  }
}

TEST(DrawPointer, PositionsPastTheScreenAreDrawnAtItsEdgeAndThePointerFollows) {
  DrawRig rig;
  std::vector<std::pair<int32_t, int32_t>> moves;
  auto move = [&](int32_t x, int32_t y) { moves.push_back({x, y}); };
  DrawPointer(rig.kit, 400, 300, move);
  EXPECT_EQ(moves, (std::vector<std::pair<int32_t, int32_t>>{{319, 300}, {319, 239}}));
  moves.clear();
  DrawPointer(rig.kit, 100, 100, move);
  EXPECT_TRUE(moves.empty());
}

TEST(DrawMenuBackdrop, DriftsHalfAPixelAFrameAndRepeatsEvery80) {
  DrawRig rig;
  int32_t scroll = 79;
  DrawMenuBackdrop(rig.kit, scroll);
  EXPECT_EQ(scroll, 80);
  DrawMenuBackdrop(rig.kit, scroll);  // 80 wraps to 0 first
  EXPECT_EQ(scroll, 1);
}

}  // namespace
}  // namespace pelmora::draw::testing
