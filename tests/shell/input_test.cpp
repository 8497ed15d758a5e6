// What the player's mouse and keys leave for the screens, and the screenshot key.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "archive/little_endian.h"
#include "game_rig.h"
#include "sound/murio.h"
#include "sound/murio_wave.h"

namespace pelmora::testing {
namespace {

namespace fs = std::filesystem;
using platform::MouseButton;

using InputTest = GameRig;

// Pushed events only wait in a queue; ProcessMessages delivers them, so the move and the press
// arrive together, in order, before the state is read.
TEST_F(InputTest, ButtonsAreHeldUntilReleasedAndAnyReleaseResetsTheClickHold) {
  TForm1& form = Start();
  system_->PushMouseMove(100, 50);
  system_->PushMouseDown(MouseButton::Left, 100, 50);
  app_->ProcessMessages();
  EXPECT_EQ(form.Input.MousePos.x, 100);
  EXPECT_EQ(form.Input.MousePos.y, 50);
  EXPECT_TRUE(form.Input.LeftButtonDown);

  // The right button comes and goes under the held left one (a frame sees it held).
  system_->PushMouseDown(MouseButton::Right, 100, 50);
  app_->ProcessMessages();
  EXPECT_TRUE(form.Input.RightButtonDown);
  app_->Idle();
  // A non-zero hold count is planted so that the zero checked below can only come from the
  // release, although the left button stays down throughout.
  form.Input.ClickHoldFrames = 12;
  system_->PushMouseUp(MouseButton::Right, 100, 50);
  app_->ProcessMessages();
  EXPECT_TRUE(form.Input.LeftButtonDown);
  EXPECT_FALSE(form.Input.RightButtonDown);
  EXPECT_EQ(form.Input.ClickHoldFrames, 0);

  // The middle button changes no button state but resets the hold as well.
  form.Input.ClickHoldFrames = 5;
  system_->PushMouseDown(MouseButton::Middle, 100, 50);
  system_->PushMouseUp(MouseButton::Middle, 100, 50);
  app_->ProcessMessages();
  EXPECT_TRUE(form.Input.LeftButtonDown);
  EXPECT_FALSE(form.Input.RightButtonDown);
  EXPECT_EQ(form.Input.ClickHoldFrames, 0);
}

TEST_F(InputTest, TechKeysSelectInRowOrderWithTheChoiceSoundAtTheCentre) {
  // The setting is non-zero so that the CurrentPan of 0 expected below stands apart from it.
  WriteSettings("[Audio]\nPan=5\n");
  TForm1& form = Start();
  // A letter's position is its tech index, so Z selects 0 and M selects 6. The loop indexes this
  // array by kTechCount, so a larger count needs more letters here.
  const char keys[] = "ZXCVBNM";
  for (int32_t tech = 0; tech < kTechCount; ++tech) {
    // A stale timer value shows that each key press restarts it at 1.
    form.Play.Tech.SelectedTechTimer = 40;
    // Rewound on every pass so that the sound lands on channel 0, the one inspected below.
    form.Sound.NextSeChannel = 0;
    system_->PushKey(static_cast<uint16_t>(keys[tech]));
    app_->ProcessMessages();
    EXPECT_EQ(form.Play.Tech.SelectedTech, tech) << keys[tech];
    EXPECT_EQ(form.Play.Tech.SelectedTechTimer, 1);
    sound::TMurioChannel& channel = *form.Murio1().GetChannel(0);
    // This compares pointers: the channel must hold the loaded effect itself, not an equal copy.
    EXPECT_EQ(channel.WaveData, form.SoundEffects[seChoice].get());
    EXPECT_EQ(channel.CurrentPan, 0);
  }
  // Other letters do nothing; lower case never arrives (keys are virtual codes).
  system_->PushKey('A');
  system_->PushKey('Q');
  app_->ProcessMessages();
  // 6 is left over from M, the last key of the loop.
  EXPECT_EQ(form.Play.Tech.SelectedTech, 6);
  EXPECT_EQ(form.Frame.ScreenState, ScreenTitle);
}

TEST_F(InputTest, DTogglesTheOverlayAndEscapeWaitsForAScreen) {
  TForm1& form = Start();
  system_->PushKey('D');
  app_->ProcessMessages();
  EXPECT_TRUE(form.Input.DebugOverlay);
  system_->PushKey('D');
  app_->ProcessMessages();
  EXPECT_FALSE(form.Input.DebugOverlay);
  // 27 is the virtual code of Escape. No Idle follows, so the request is read before another frame
  // runs.
  system_->PushKey(27);
  app_->ProcessMessages();
  EXPECT_TRUE(form.Input.EscapeRequested);
}

TEST_F(InputTest, ScreenshotsTakeTheFirstFreeNumberAndReplaceNothing) {
  EXPECT_EQ(ScreenshotPath("dir/", 0), "dir/snap0.bmp");
  EXPECT_EQ(ScreenshotPath("dir/", 9999), "dir/snap9999.bmp");
  EXPECT_EQ(ScreenshotPath("dir/", 10000), "");

  system_->SetDesktopBitDepth(24);
  Start();
  ASSERT_FALSE(app_->Idle());
  // With 0, 1 and 3 taken by files and 2 by the link below, the first free number is 4.
  WriteTestFile(dir_ / "snap0.bmp", "a player's picture");
  WriteTestFile(dir_ / "snap1.bmp", "another");
  WriteTestFile(dir_ / "snap3.bmp", "and one more");
  // A link that leads nowhere takes its number too; nothing is written through it.
  fs::create_symlink(dir_ / "elsewhere.bmp", dir_ / "snap2.bmp");
  // Taken after the files are planted and before any key press, so later differences come from the
  // screenshots. The insert needs fs::path to convert to std::string, as it does on POSIX systems.
  const auto before = [&] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename());
    return names;
  }();

  // Each press is processed on its own, so the second must step past the snap4.bmp just written
  // and take 5.
  for (int i = 0; i < 2; ++i) {
    system_->PushKey('P');
    app_->ProcessMessages();
  }
  EXPECT_EQ(ReadFile(dir_ / "snap4.bmp").substr(0, 2), "BM");
  EXPECT_EQ(ReadFile(dir_ / "snap5.bmp").substr(0, 2), "BM");
  EXPECT_EQ(ReadFile(dir_ / "snap0.bmp"), "a player's picture");
  EXPECT_EQ(ReadFile(dir_ / "snap1.bmp"), "another");
  EXPECT_EQ(ReadFile(dir_ / "snap3.bmp"), "and one more");
  // is_symlink looks at the link itself, whereas exists follows it and would report a dangling
  // link as absent.
  EXPECT_TRUE(fs::is_symlink(dir_ / "snap2.bmp"));
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere.bmp"));
  // Nothing else appeared: no temporary file is left.
  std::set<std::string> after = before;
  after.insert("snap4.bmp");
  after.insert("snap5.bmp");
  std::set<std::string> now;
  for (const auto& entry : fs::directory_iterator(dir_)) now.insert(entry.path().filename());
  // Comparing whole sets catches a missing name as well as an extra one.
  EXPECT_EQ(now, after);
}

// One display mode: name becomes the test's suffix, so it must be unique and alphanumeric;
// settings is the text written before the start; width and height are the expected picture size.
struct ShotCase {
  const char* name;
  const char* settings;
  uint32_t width, height;
};

// GameRig already brings the gtest fixture base, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class ScreenshotTest : public GameRig, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ScreenshotTest, PWritesTheVisibleScreenAtTheModesSizeIn24Bits) {
  WriteSettings(GetParam().settings);
  system_->SetDesktopBitDepth(24);
  Start();
  ASSERT_FALSE(app_->Idle());
  system_->PushKey('P');
  app_->ProcessMessages();
  system_->PushKey('P');
  app_->ProcessMessages();
  const std::string bmp = ReadFile(dir_ / "snap0.bmp");
  // 54 bytes are the 14-byte file header plus the 40-byte info header. The assertion stops the
  // test before the header reads below could run past a short file.
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_TRUE(fs::exists(dir_ / "snap1.bmp"));
  const auto* head = reinterpret_cast<const uint8_t*>(bmp.data());
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  // Width is at offset 18, height at 22 and bits per pixel at 28, all little-endian. A positive
  // height means the rows are stored bottom-up.
  EXPECT_EQ(Le32(head + 18), GetParam().width);
  EXPECT_EQ(Le32(head + 22), GetParam().height);
  EXPECT_EQ(Le16(head + 28), 24);
  // BMP rows are padded to four bytes, but 320 * 3 = 960 and 640 * 3 = 1920 need no padding. At
  // 320x240 the file is 54 + 230400 = 230454 bytes; a width that isn't a multiple of four would
  // break this formula.
  EXPECT_EQ(bmp.size(), 54u + GetParam().width * 3 * GetParam().height);
  // The picture is the title, not a black screen.
  bool ink = false;
  // The scan starts after the headers and stops at the first non-zero colour byte.
  for (size_t i = 54; i < bmp.size() && !ink; ++i) ink = bmp[i] != 0;
  EXPECT_TRUE(ink);
}

// Both 640 cases expect the same size, and the test doesn't tell a centred picture from a
// stretched one.
INSTANTIATE_TEST_SUITE_P(
    Modes, ScreenshotTest,
    ::testing::Values(ShotCase{"Mode320", "", 320, 240},
                      ShotCase{"Centred640", "[Graphic]\nVGA=1\n", 640, 480},
                      ShotCase{"Stretched640", "[Graphic]\nVGA=1\nStretch=1\n", 640, 480}),
    [](const ::testing::TestParamInfo<ShotCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pelmora::testing
