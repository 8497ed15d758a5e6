// The bar: its speed from the mouse, the pointer warp at the screen edges, the wall limits and
// the trail.
#include <gtest/gtest.h>

#include <vector>

#include "game/bar.h"
#include "play_rig.h"

namespace pelmora::testing {
namespace {

struct WarpCase {
  int32_t mouseX;
  int32_t lastMouseX;
  int32_t warpedX;  // what mousePos.x becomes
  int32_t warpedLast;
  bool pointerMoved;
};

TEST(BarTest, ThePointerWarpsBack288PixelsFromTheEdges) {
  const std::vector<WarpCase> cases = {
      {10, 12, 298, 300, true},    {15, 15, 303, 303, true}, {16, 20, 16, 20, false},
      {304, 300, 304, 300, false}, {305, 300, 17, 12, true}, {160, 160, 160, 160, false},
  };
  for (const WarpCase& k : cases) {
    SCOPED_TRACE(k.mouseX);
    PlayRig rig;
    BarState& bar = rig.state.Bar;
    bar.LastMouseX = k.lastMouseX;
    PixelPoint mouse{k.mouseX, 77};
    UpdateBarSpeed(bar, rig.tuning, rig.host, mouse);
    EXPECT_EQ(mouse.x, k.warpedX);
    EXPECT_EQ(mouse.y, 77);
    EXPECT_EQ(bar.LastMouseX, k.warpedX);  // taken for the next frame
    // The movement measured is the mouse's own, warp or not.
    EXPECT_EQ(bar.BarSpeed, (k.mouseX - k.lastMouseX) * 50 / 3);
    if (k.pointerMoved) {
      ASSERT_EQ(rig.host.pointerMoves.size(), 1u);
      EXPECT_EQ(rig.host.pointerMoves[0].x, k.warpedX);
      EXPECT_EQ(rig.host.pointerMoves[0].y, 77);
    } else {
      EXPECT_TRUE(rig.host.pointerMoves.empty());
    }
  }
}

TEST(BarTest, SpeedIsTheMouseMovementScaledBySliderTruncatedTowardsZero) {
  struct SpeedCase {
    int32_t slider, moved, speed;
  };
  for (const SpeedCase& k : std::vector<SpeedCase>{
           {50, 7, 116}, {50, -7, -116}, {50, 1, 16}, {50, -1, -16}, {300, 1, 100}, {5, -2, -3}}) {
    SCOPED_TRACE(k.moved);
    PlayRig rig;
    rig.tuning.Slider = k.slider;
    rig.state.Bar.LastMouseX = 150;
    PixelPoint mouse{150 + k.moved, 0};
    UpdateBarSpeed(rig.state.Bar, rig.tuning, rig.host, mouse);
    EXPECT_EQ(rig.state.Bar.BarSpeed, k.speed);
  }
}

TEST(BarTest, TheWallsStopTheBarButNotItsSpeed) {
  struct LimitCase {
    int32_t halfWidth, barX, speed, stoppedAt;
  };
  for (const LimitCase& k : std::vector<LimitCase>{
           {2, 3300, -500, 3200},    // left edge on pixel 16
           {2, 3201, 0, 3201},       //
           {2, 3200, 0, 3200},       // on the edge already: held there
           {2, 18300, 500, 18400},   // right edge on pixel 208
           {2, 18399, 0, 18399},     //
           {4, 18400, 0, 16800},     // widened at the right wall: pulled back
           {6, 11000, -9000, 6400},  //
       }) {
    SCOPED_TRACE(k.barX);
    BarState bar;
    bar.BarHalfWidth = k.halfWidth;
    bar.BarX = k.barX;
    bar.BarSpeed = k.speed;
    MoveBar(bar);
    EXPECT_EQ(bar.BarX, k.stoppedAt);
    EXPECT_EQ(bar.BarSpeed, k.speed);
  }
}

TEST(BarTest, TheTrailKeepsTheLastFivePositionsAfterEachMove) {
  BarState bar;
  bar.BarTrail.fill(PixelPoint{110, 220});
  std::vector<int32_t> xs;
  for (int32_t speed : {50, 100, 100, 150}) {  // 11050, 11150, 11250, 11400
    bar.BarSpeed = speed;
    MoveBar(bar);
  }
  for (const PixelPoint& p : bar.BarTrail) {
    xs.push_back(p.x);
    EXPECT_EQ(p.y, 220);
  }
  // 110.5 and 112.5 go to the even neighbour, 111.5 up to 112.
  EXPECT_EQ(xs, (std::vector<int32_t>{114, 112, 112, 110, 110}));
}

}  // namespace
}  // namespace pelmora::testing
