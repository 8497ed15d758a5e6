// Whole frames of play drawn with the real sprite sheet from one fixed, busy state, compared
// pixel for pixel with the golden pictures: one per VisualEffect, and one in Blend without
// shadows or points, showing the stage-select panel.
#include <gtest/gtest.h>

#include <string>

#include "game/screen/game_screen.h"
#include "tests/game_screen/busy_frame.h"
#include "tests/game_screen/golden.h"
#include "tests/game_screen/sheet_rig.h"

namespace pelmora {
namespace {

using testing::SheetRig;

struct FrameCase {
  const char* name;
  int32_t visualEffect;
  bool shadow, drawScore;
  uint8_t gameMode;
};

class GoldenFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(GoldenFrames, BusyFrameMatchesItsPicture) {
  const FrameCase& c = GetParam();
  SheetRig rig;
  testing::SetBusyFrame(rig.play, rig.screen);
  rig.kit.VisualEffect = c.visualEffect;
  rig.kit.Shadow = c.shadow;
  rig.screen.DrawScore = c.drawScore;
  rig.screen.Panel.GameMode = c.gameMode;
  rig.DrawFrame();
  EXPECT_TRUE(testing::MatchesGolden(testing::CaptureSurface(rig.work), c.name));
  // The two display timers moved on by one frame.
  EXPECT_EQ(rig.play.Tech.GotTechTimer, 9);
  EXPECT_EQ(rig.play.Tech.SelectedTechTimer, 41);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, GoldenFrames,
    ::testing::Values(FrameCase{"blend", draw::kVisualEffectBlend, true, true, Normal},
                      FrameCase{"normal", draw::kVisualEffectNormal, true, true, Normal},
                      FrameCase{"none", draw::kVisualEffectNone, true, true, Normal},
                      FrameCase{"blend_plain_stage_select", draw::kVisualEffectBlend, false, false,
                                StageSelect}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelmora
