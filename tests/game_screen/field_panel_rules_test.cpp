// The back wall by its setting, blocks as opaque copies with their flash face, and what the
// status panel shows by game mode.
#include <gtest/gtest.h>

#include "game/screen/game_screen.h"
#include "tests/game_screen/painted_rig.h"

namespace pelmora {
namespace {

using testing::kBackground;
using testing::PaintedRig;

struct WallCase {
  int32_t backWall, tileIndex;
  uint16_t want;  // at the field's corners
};

class BackWall : public ::testing::TestWithParam<WallCase> {};

TEST_P(BackWall, TileStripPictureOrNothing) {
  const WallCase& c = GetParam();
  PaintedRig rig;
  rig.screen.BackWall = c.backWall;
  rig.play.Field.WallTileIndex = c.tileIndex;
  DrawBackWall(rig.screen);
  EXPECT_EQ(rig.At(16, 16), c.want) << c.backWall;
  EXPECT_EQ(rig.At(207, 239), c.want) << c.backWall;
  EXPECT_EQ(rig.At(15, 100), kBackground) << c.backWall;
  EXPECT_EQ(rig.At(208, 100), kBackground) << c.backWall;
  EXPECT_EQ(rig.At(100, 15), kBackground) << c.backWall;
  // Copied without the colour key: the strip's key pixel shows on each of the 14 tiles.
  if (c.backWall == kBackWallTile && c.want != kBackground) {
    for (int32_t k = 0; k < 14; ++k) EXPECT_EQ(rig.At(17, 17 + 16 * k), 0u) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, BackWall,
                         ::testing::Values(WallCase{1, 0, testing::WallTileInk(0)},
                                           WallCase{1, 7, testing::WallTileInk(7)},
                                           WallCase{1, 8, kBackground},   // no such strip
                                           WallCase{1, -1, kBackground},  // no such strip
                                           WallCase{2, 0, testing::kWallPictureInk},
                                           WallCase{19, 3, testing::kWallPictureInk},
                                           WallCase{0, 0, kBackground},
                                           WallCase{20, 0, kBackground}));

TEST(BackWall, NoPictureSurfaceDrawsNothing) {
  PaintedRig rig;
  GameScreen screen{rig.kit, nullptr, rig.play};
  screen.BackWall = 5;
  DrawBackWall(screen);
  EXPECT_EQ(rig.At(16, 16), kBackground);
}

TEST(Blocks, OpaqueWithTheFlashFaceWhileFlashing) {
  PaintedRig rig;
  BlockGrid& grid = rig.play.Field.Grid;
  const auto put = [&](int32_t x, int32_t y, int32_t kind, int32_t flash) {
    BlockCell& cell = grid.At(x, y);
    cell.Present = true;
    cell.Kind = kind;
    cell.Flash = flash;
  };
  put(0, 0, 1, 0);
  put(3, 2, 10, 1);
  put(11, 15, 7, 6);
  put(5, 5, 12, 0);        // no face for this kind
  grid.At(6, 6).Kind = 4;  // not present
  rig.kit.Shadow = false;
  DrawBlocks(rig.screen);
  EXPECT_EQ(rig.At(16, 16), testing::BlockInk(1, 0));
  EXPECT_EQ(rig.At(17, 17), 0u);  // the key pixel is copied too
  EXPECT_EQ(rig.At(31, 23), testing::BlockInk(1, 0));
  EXPECT_EQ(rig.At(64, 32), testing::BlockInk(10, 1));
  EXPECT_EQ(rig.At(192, 136), testing::BlockInk(7, 1));
  EXPECT_EQ(rig.At(207, 143), testing::BlockInk(7, 1));
  EXPECT_EQ(rig.At(96, 56), kBackground);
  EXPECT_EQ(rig.At(112, 64), kBackground);
}

// The text row of a reference value, read back from the painted font.
std::string PanelRow(PaintedRig& rig, int32_t row) {
  return rig.ScreenText(row, 30, 39);  // columns 30..38
}

struct PanelModeCase {
  uint8_t gameMode;
  const char* row4;
  const char* row7;
};

class PanelReferences : public ::testing::TestWithParam<PanelModeCase> {};

TEST_P(PanelReferences, ByGameMode) {
  const PanelModeCase& c = GetParam();
  PaintedRig rig;
  rig.screen.Panel.GameMode = c.gameMode;
  rig.screen.Panel.NormalBestScore = 125400;
  rig.screen.Panel.StageBestScore = 31700;
  rig.screen.Panel.StageBestTimeMs = 65432;
  rig.play.Score.TimeBonus = 54000;
  DrawStatusPanel(rig.screen);
  EXPECT_EQ(PanelRow(rig, 4), c.row4) << int(c.gameMode);
  EXPECT_EQ(PanelRow(rig, 7), c.row7) << int(c.gameMode);
}

INSTANTIATE_TEST_SUITE_P(Modes, PanelReferences,
                         ::testing::Values(PanelModeCase{Normal, "..125400.", "...54000."},
                                           PanelModeCase{StageSelect, "...31700.", "1'05\"432."},
                                           PanelModeCase{ViewRecords, ".........", "........."},
                                           PanelModeCase{NoGame, ".........", "........."}));

constexpr uint16_t SliceInk(int32_t t, int32_t k) {
  return static_cast<uint16_t>(0x5000 + 32 * t + k);
}
constexpr uint16_t kTimeBarInk = 0x5800;

TEST(PanelTechs, StocksGaugesAndTimeBars) {
  PaintedRig rig;
  for (int32_t t = 0; t < kTechCount; ++t) {
    for (int32_t k = 0; k < 20; ++k) {
      rig.sheet.Fill({5 * k, 104 + 8 * t, 5 * k + 5, 112 + 8 * t}, SliceInk(t, k));
    }
  }
  rig.sheet.Fill({200, 168, 320, 208}, kTimeBarInk);
  Techs& tech = rig.play.Tech;
  tech.TechStock = {0, 1, 12, 98, 5, 0, 7};
  tech.TechGauge = {0, 1, 19, 0, 0, 7, 0};
  tech.RedBallTimer = 800;
  tech.GuideTimer = 255;
  tech.ShotTimer = 9;  // less than one pixel
  rig.play.Balls.BallPower = 4;
  DrawStatusPanel(rig.screen);

  EXPECT_EQ(rig.ScreenText(15, 30, 32), ".0");
  EXPECT_EQ(rig.ScreenText(19, 30, 32), "12");
  EXPECT_EQ(rig.ScreenText(21, 30, 32), "98");
  EXPECT_EQ(rig.ScreenText(14, 38, 40), "x4");
  // 5-pixel gauge slices 3 pixels apart from x 256, each over the one before it.
  for (int32_t t = 0; t < kTechCount; ++t) {
    const int32_t y = 120 + 16 * t, n = tech.TechGauge[t];
    for (int32_t k = 0; k < n; ++k) EXPECT_EQ(rig.At(256 + 3 * k, y), SliceInk(t, k)) << t;
    if (n > 0) {
      EXPECT_EQ(rig.At(256 + 3 * n + 1, y), SliceInk(t, n - 1)) << t;
    }
    if (256 + 3 * n + 2 < 320) {
      EXPECT_EQ(rig.At(256 + 3 * n + 2, y), kBackground) << t;
    }
  }
  // Time bars from x 240, one pixel for every 10 frames left (the red ball's under "x4").
  EXPECT_EQ(rig.At(303, 112), kTimeBarInk);
  EXPECT_EQ(rig.At(264, 160), kTimeBarInk);
  EXPECT_EQ(rig.At(265, 160), kBackground);
  EXPECT_EQ(rig.At(240, 192), kBackground);
  EXPECT_EQ(rig.At(240, 144), kBackground);
}

}  // namespace
}  // namespace pelmora
