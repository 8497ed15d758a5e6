// The back wall the settings choose: which picture is loaded, and what a missing, small or
// damaged picture leaves.
#include <gtest/gtest.h>

#include <filesystem>

#include "display/vexa.h"
#include "display/vexa_surface.h"
#include "game_rig.h"

namespace pelmora::testing {
namespace {

namespace fs = std::filesystem;

using BackWallTest = GameRig;

TEST_F(BackWallTest, TheSettingPicksThePicture) {
  TForm1& form = Start();
  const struct {
    int32_t backWall, stage;
    const char* loaded;  // "" = nothing loaded, the surface keeps what it had
  } cases[] = {
      {2, 0, "wall1.bmp"},  {17, 9, "wall16.bmp"},
      {18, 0, "wall1.bmp"}, {18, 4, "wall5.bmp"},
      {0, 3, ""},           {1, 3, ""},
      {20, 0, ""},          {-1, 0, ""},
  };
  for (const auto& c : cases) {
    form.WallSurface()->LoadBMP((dir_ / "wall" / "wall9.bmp").string());  // a known before
    form.Settings.BackWall = c.backWall;
    form.Flow.CurrentStage = c.stage;
    form.SelectBackWall();
    const std::string want =
        *c.loaded ? (dir_ / "wall" / c.loaded).string() : (dir_ / "wall" / "wall9.bmp").string();
    EXPECT_EQ(form.WallSurface()->BitmapFileName(), want) << c.backWall << " " << c.stage;
  }
}

TEST_F(BackWallTest, RandomPicksAPresentPictureOrLeavesTheOldOne) {
  TForm1& form = Start();
  form.Settings.BackWall = 19;
  for (int n = 1; n <= 16; ++n)
    if (n != 7) fs::remove(dir_ / "wall" / ("wall" + std::to_string(n) + ".bmp"));
  form.SelectBackWall();
  EXPECT_EQ(form.WallSurface()->BitmapFileName(), (dir_ / "wall" / "wall7.bmp").string());
  fs::remove(dir_ / "wall" / "wall7.bmp");
  const uint32_t seed = form.Random.RandSeed;
  form.SelectBackWall();  // 256 tries, none there
  EXPECT_NE(form.Random.RandSeed, seed);
  EXPECT_EQ(form.WallSurface()->BitmapFileName(), (dir_ / "wall" / "wall7.bmp").string());
}

TEST_F(BackWallTest, MissingOrDamagedPicturesShowDarkBlue) {
  TForm1& form = Start();
  const uint32_t darkBlue = form.Vexa1().MakeColor(0, 0, 0, 128);
  fs::remove(dir_ / "wall" / "wall3.bmp");
  WriteTestFile(dir_ / "wall" / "wall4.bmp", "BM not really a bitmap");
  // A bit count no picture program writes: the player's picture is refused, not fatal.
  std::string twoBits = ReadFile(dir_ / "wall" / "wall6.bmp");
  twoBits[28] = 2;
  WriteTestFile(dir_ / "wall" / "wall6.bmp", twoBits);
  for (int32_t backWall : {4, 5, 7}) {
    form.Settings.BackWall = backWall;
    form.SelectBackWall();
    for (const auto& p : {std::pair{0, 0}, std::pair{191, 223}, std::pair{100, 50}})
      EXPECT_EQ(form.WallSurface()->GetPixel(p.first, p.second), darkBlue) << backWall;
  }
  // The damaged one said why in the display layer's log; the game goes on.
  const std::string log = ReadFile(dir_ / "vexa.debug");
  EXPECT_NE(log.find("LoadBMP"), std::string::npos);
  EXPECT_NE(log.find((dir_ / "wall" / "wall6.bmp").string() +
                     "は、色数が2ビットのビットマップなので、読み込めません"),
            std::string::npos);
  EXPECT_FALSE(app_->Idle());
}

}  // namespace
}  // namespace pelmora::testing
