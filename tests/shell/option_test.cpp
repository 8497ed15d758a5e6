// The option screen: every row's step and wrap, each page's defaults, the settings file
// written on leaving and read by the next start, and the ways back to the title and the pause.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "display/vexa.h"
#include "flow_rig.h"

namespace pelmora::testing {
namespace {

using platform::MouseButton;

// Horizontal positions of the four page tabs, indexed by page number 0 to 3. ShowPage clicks 8
// pixels further right, so page 2 is clicked at x = 152.
constexpr int32_t kTabX[] = {16, 80, 144, 208};

// Drives the option screen through real mouse and key messages at fixed screen positions, so a
// moved tab, row or button has to be moved here too. Most tests open the screen with
// OpenFromTitle, pick a page with ShowPage, click a row and then read the form's settings.
class OptionTest : public FlowRig {
 protected:
  // One frame with `button` pressed at (x, y); the release comes in before the next.
  void Press(MouseButton button, int32_t x, int32_t y) {
    MoveMouse(x, y);
    system_->PushMouseDown(button, x, y);
    // The queued press has to be delivered before Frame, so that the frame runs with the button
    // down.
    app_->ProcessMessages();
    Frame();
    system_->PushMouseUp(button, x, y);
    app_->ProcessMessages();
  }
  // "Option" on the title.
  FlowForm& OpenFromTitle() {
    FlowForm& form = StartFlow();
    Frame();
    Click(120, 162);
    EXPECT_EQ(form.Frame.ScreenState, ScreenOption);
    EXPECT_EQ(form.Flow.GameMode, NoGame);
    return form;
  }
  // A normal game paused in play, and "Option" on the pause.
  FlowForm& OpenFromPause() {
    // Serve puts the game in play, Escape then pauses it, and the click at (100, 130) hits
    // "Option" on the pause.
    FlowForm& form = StartNormalGame();
    Serve(form);
    Escape();
    Click(100, 130);
    EXPECT_EQ(form.Frame.ScreenState, ScreenOption);
    return form;
  }
  void ShowPage(int32_t page) { Click(kTabX[page] + 8, 34); }
  void ClickRow(MouseButton button, int32_t row) { Press(button, 100, 8 * row + 2); }
  void ClickDefaults() { Click(150, 58); }
  void ClickBack() { Click(20, 226); }
  // The pointer on nothing, so that no highlight covers the texts.
  void PointerAway() {
    MoveMouse(300, 236);
    Frame();
  }
};

// One click on a numeric row. The member pointer lets a single test body serve all the numeric
// settings, and `start` is stored directly, so a limit is reached without clicking up to it.
struct StepCase {
  const char* name;
  int32_t page;
  int32_t row;
  int32_t GameSettings::*field;
  int32_t start;
  MouseButton button;
  int32_t expected;
};

class OptionStepTest : public OptionTest, public ::testing::WithParamInterface<StepCase> {};

// Each case checks the stored value. Friction moves the other way there because the screen shows
// 100 - Friction: a left click takes 75 to 70 while the shown number rises from 25 to 30.
TEST_P(OptionStepTest, LeftStepsUpRightStepsDownAndBothWrap) {
  const StepCase& c = GetParam();
  FlowForm& form = OpenFromTitle();
  ShowPage(c.page);
  // Fatal on purpose: on a wrong page the row click would change some other setting and the later
  // failure would mislead.
  ASSERT_EQ(form.Menu.OptionPage, c.page);
  // Member access binds tighter than `.*`, so this reads as form.Settings.*(c.field).
  form.Settings.*c.field = c.start;
  form.Played.clear();
  ClickRow(c.button, c.row);
  EXPECT_EQ(form.Settings.*c.field, c.expected);
  EXPECT_EQ(form.LastPlayed(), seChoice);
  EXPECT_EQ(form.Frame.ScreenState, ScreenOption);
}

constexpr MouseButton L = MouseButton::Left;
constexpr MouseButton R = MouseButton::Right;

// The wrap cases pin down the limits: Slider runs from 5 to 300 in steps of 5, Channel from 1 to
// 8, FrameRoop from 8 to 20. A changed range needs both its up and its down case changed. The
// lambda turns each name into part of the test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Rows, OptionStepTest,
    ::testing::Values(StepCase{"SliderUp", 0, 9, &GameSettings::Slider, 50, L, 55},
                      StepCase{"SliderUpWraps", 0, 9, &GameSettings::Slider, 300, L, 5},
                      StepCase{"SliderDownWraps", 0, 9, &GameSettings::Slider, 5, R, 300},
                      StepCase{"BallSpeedUpWraps", 0, 11, &GameSettings::BallSpeed, 350, L, 50},
                      StepCase{"BallSpeedDownWraps", 0, 11, &GameSettings::BallSpeed, 50, R, 350},
                      StepCase{"FrictionLeftLowers", 0, 13, &GameSettings::Friction, 75, L, 70},
                      StepCase{"FrictionLeftWraps", 0, 13, &GameSettings::Friction, 5, L, 95},
                      StepCase{"FrictionRightWraps", 0, 13, &GameSettings::Friction, 95, R, 5},
                      StepCase{"VisualEffectUpWraps", 1, 9, &GameSettings::VisualEffect, 2, L, 0},
                      StepCase{"VisualEffectDownWraps", 1, 9, &GameSettings::VisualEffect, 0, R, 2},
                      StepCase{"BackWallUpWraps", 1, 11, &GameSettings::BackWall, 19, L, 0},
                      StepCase{"BackWallDownWraps", 1, 11, &GameSettings::BackWall, 0, R, 19},
                      StepCase{"DrawNumUpWraps", 1, 17, &GameSettings::DrawNum, 191, L, 0},
                      StepCase{"DrawNumDownWraps", 1, 17, &GameSettings::DrawNum, 0, R, 191},
                      StepCase{"ChannelUpWraps", 2, 11, &GameSettings::Channel, 8, L, 1},
                      StepCase{"ChannelDownWraps", 2, 11, &GameSettings::Channel, 1, R, 8},
                      StepCase{"VolumeUpWraps", 2, 13, &GameSettings::Volume, 5, L, 1},
                      StepCase{"VolumeDownWraps", 2, 13, &GameSettings::Volume, 1, R, 5},
                      StepCase{"PanUpWraps", 2, 15, &GameSettings::Pan, 5, L, 0},
                      StepCase{"PanDownWraps", 2, 15, &GameSettings::Pan, 0, R, 5},
                      StepCase{"BgmUpWraps", 2, 19, &GameSettings::BGM, 18, L, 0},
                      StepCase{"BgmDownWraps", 2, 19, &GameSettings::BGM, 0, R, 18},
                      StepCase{"FrameRoopUpWraps", 3, 11, &GameSettings::FrameRoop, 20, L, 8},
                      StepCase{"FrameRoopDownWraps", 3, 11, &GameSettings::FrameRoop, 8, R, 20},
                      StepCase{"RedUpWraps", 3, 15, &GameSettings::Red, 255, L, 0},
                      StepCase{"RedDownWraps", 3, 15, &GameSettings::Red, 0, R, 255},
                      StepCase{"GreenUp", 3, 17, &GameSettings::Green, 0, L, 1},
                      StepCase{"BlueDownWraps", 3, 19, &GameSettings::Blue, 0, R, 255}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

struct SwitchCase {
  const char* name;
  int32_t page;
  int32_t row;
  bool GameSettings::*field;
};

class OptionSwitchTest : public OptionTest, public ::testing::WithParamInterface<SwitchCase> {};

// Left and right act alike on a switch. The starting value is read, not assumed, because some
// switches are on by default and others off; the second click must bring it back.
TEST_P(OptionSwitchTest, EitherButtonToggles) {
  const SwitchCase& c = GetParam();
  FlowForm& form = OpenFromTitle();
  ShowPage(c.page);
  const bool before = form.Settings.*c.field;
  ClickRow(L, c.row);
  EXPECT_EQ(form.Settings.*c.field, !before);
  ClickRow(R, c.row);
  EXPECT_EQ(form.Settings.*c.field, before);
}

// The VGA case relies on the display offering the 320x240 mode; without it the row does not react,
// as a later test checks.
INSTANTIATE_TEST_SUITE_P(
    Rows, OptionSwitchTest,
    ::testing::Values(SwitchCase{"Shadow", 1, 13, &GameSettings::Shadow},
                      SwitchCase{"DrawScore", 1, 15, &GameSettings::DrawScore},
                      SwitchCase{"Stretch", 1, 19, &GameSettings::Stretch},
                      SwitchCase{"VSync", 1, 21, &GameSettings::VSync},
                      SwitchCase{"CreateVideoMemory", 1, 24, &GameSettings::CreateVideoMemory},
                      SwitchCase{"VGA", 1, 26, &GameSettings::VGA},
                      SwitchCase{"EnableSE", 2, 9, &GameSettings::EnableSE},
                      SwitchCase{"Priority", 2, 17, &GameSettings::Priority},
                      SwitchCase{"FrameLimit", 3, 9, &GameSettings::FrameLimit},
                      SwitchCase{"ShowFPS", 3, 13, &GameSettings::ShowFPS},
                      SwitchCase{"ChipHelp", 3, 23, &GameSettings::ChipHelp}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST_F(OptionTest, ValuesAreShownAsThePlayerReadsThem) {
  FlowForm& form = OpenFromTitle();
  PointerAway();
  EXPECT_TRUE(TextAt(form, "- Option -", 1, 2));
  EXPECT_TRUE(TextAt(form, "[Control]", 2, 7));
  EXPECT_TRUE(TextAt(form, "Friction          : 25", 2, 13));  // 100 - Friction
  ClickRow(L, 13);
  PointerAway();
  EXPECT_TRUE(TextAt(form, "Friction          : 30", 2, 13));

  ShowPage(1);
  PointerAway();
  // The count is shown one higher than it is stored: the default DrawNum is 31.
  EXPECT_TRUE(TextAt(form, "Number of Piece   : 32", 2, 17));
  EXPECT_TRUE(TextAt(form, "Tile", 22, 11));

  ShowPage(3);
  PointerAway();
  EXPECT_TRUE(TextAt(form, "62", 22, 11));  // 1000 / 16, halves to even
  // Written straight into the settings, so a frame must redraw the row before the text is read;
  // 1000 / 8 = 125 exactly.
  form.Settings.FrameRoop = 8;
  Frame();
  EXPECT_TRUE(TextAt(form, "125", 22, 11));
}

TEST_F(OptionTest, TheClickSoundFollowsTheSoundSettingAsItWasBeforeTheClick) {
  FlowForm& form = OpenFromTitle();
  ShowPage(2);
  ASSERT_TRUE(form.Settings.EnableSE);
  ASSERT_TRUE(form.Settings.Priority);  // every effect heard takes the next channel
  // Taken after ShowPage, so the tab's own click is not counted. NextSeChannel then tells whether
  // a click was really heard: it moves on by one for a heard effect and stays for a silent one.
  const int32_t channel = form.Sound.NextSeChannel;
  ClickRow(L, 9);  // off: the click is still heard
  EXPECT_FALSE(form.Settings.EnableSE);
  // The channel number wraps at Channel: with 8 channels, 7 is followed by 0.
  EXPECT_EQ(form.Sound.NextSeChannel, (channel + 1) % form.Settings.Channel);
  ClickRow(L, 9);  // on again: this click was silent
  EXPECT_TRUE(form.Settings.EnableSE);
  EXPECT_EQ(form.Sound.NextSeChannel, (channel + 1) % form.Settings.Channel);
}

TEST_F(OptionTest, VisualEffectAndShadowReachTheDrawingAtOnce) {
  FlowForm& form = OpenFromTitle();
  ShowPage(1);
  ClickRow(L, 9);
  // The drawing kit is checked as well as the settings, because a click that changed the settings
  // alone would not reach the picture.
  EXPECT_EQ(form.Kit.VisualEffect, 1);
  ClickRow(L, 13);
  EXPECT_FALSE(form.Settings.Shadow);
  EXPECT_FALSE(form.Kit.Shadow);
}

TEST_F(OptionTest, BackColourIsRemadeFromItsComponents) {
  FlowForm& form = OpenFromTitle();
  ShowPage(3);
  ClickRow(R, 15);  // red 0 -> 255
  // Built with the form's own MakeColor, so the expected pixel matches the display's format; red
  // is the second argument.
  const uint32_t red = form.Vexa1().MakeColor(0, 255, 0, 0);
  EXPECT_EQ(form.Startup.BackColorPixel, red);
  PointerAway();
  EXPECT_EQ(form.WorkScreen()->GetPixel(200, 170), red);  // the sample
  ClickDefaults();
  EXPECT_EQ(form.Settings.Red, 0);
  // Restoring the components is not enough: the ready-made pixel has to be rebuilt with them.
  EXPECT_EQ(form.Startup.BackColorPixel, form.Vexa1().MakeColor(0, 0, 0, 0));
}

TEST_F(OptionTest, EachPageRestoresOnlyItsOwnDefaults) {
  FlowForm& form = OpenFromTitle();
  // A reference, so the checks below see what the clicks change in the form.
  GameSettings& s = form.Settings;
  // Every value assigned here differs from its default, so a field the button misses fails its
  // check. Stretch and BGM are not touched and are only expected to be at their defaults.
  s.Slider = 200;
  s.BallSpeed = 300;
  s.Friction = 10;
  s.VisualEffect = 2;
  s.BackWall = 5;
  s.Shadow = false;
  s.DrawScore = false;
  s.DrawNum = 3;
  s.VSync = false;
  s.CreateVideoMemory = true;
  s.VGA = true;
  s.EnableSE = false;
  s.Channel = 2;
  s.Volume = 1;
  s.Pan = 5;
  s.Priority = false;
  s.FrameLimit = false;
  s.FrameRoop = 9;
  s.ShowFPS = true;
  s.Green = 9;
  s.ChipHelp = false;

  ClickDefaults();  // Control
  EXPECT_EQ(s.Slider, 50);
  EXPECT_EQ(s.BallSpeed, 150);
  EXPECT_EQ(s.Friction, 75);
  EXPECT_EQ(s.VisualEffect, 2);  // another page's
  // EnableSE is false at this point and seChoice is expected all the same, so this does not show
  // that an effect was heard.
  EXPECT_EQ(form.LastPlayed(), seChoice);

  ShowPage(1);
  ClickDefaults();
  EXPECT_EQ(s.VisualEffect, 0);
  EXPECT_EQ(s.BackWall, 1);
  EXPECT_TRUE(s.Shadow);
  EXPECT_TRUE(s.DrawScore);
  EXPECT_EQ(s.DrawNum, 31);
  EXPECT_FALSE(s.Stretch);
  EXPECT_TRUE(s.VSync);
  EXPECT_FALSE(s.CreateVideoMemory);
  EXPECT_FALSE(s.VGA);  // the 320x240 mode is there
  // Still the value set above: the audio page has not been restored yet.
  EXPECT_EQ(s.Channel, 2);

  ShowPage(2);
  ClickDefaults();
  EXPECT_TRUE(s.EnableSE);
  EXPECT_EQ(s.Channel, 8);
  EXPECT_EQ(s.Volume, 5);
  EXPECT_EQ(s.Pan, 2);
  EXPECT_TRUE(s.Priority);
  EXPECT_EQ(s.BGM, 0);
  EXPECT_FALSE(s.FrameLimit);

  ShowPage(3);
  ClickDefaults();
  EXPECT_TRUE(s.FrameLimit);
  EXPECT_EQ(s.FrameRoop, 16);
  EXPECT_FALSE(s.ShowFPS);
  EXPECT_EQ(s.Green, 0);
  EXPECT_TRUE(s.ChipHelp);
}

TEST_F(OptionTest, StretchAndGraphicDefaultsPlaceThePictureIn640x480) {
  // Must be written before the form is created, since the display mode is settled at the start.
  WriteSettings("[Graphic]\nVGA=1\n");
  FlowForm& form = app_->CreateForm<FlowForm>(video_, audio_);
  ASSERT_TRUE(form.Startup.VgaActive);
  Frame();
  Click(120, 162);
  ASSERT_EQ(form.Frame.ScreenState, ScreenOption);
  ShowPage(1);
  // The 320x240 picture is centred: (640 - 320) / 2 = 160 across and (480 - 240) / 2 = 120 down.
  // Stretched, it fills the screen and both offsets are 0.
  EXPECT_EQ(form.Startup.ScreenOffsetX, 160);
  // Read just before the click, so that only flips caused by it are counted.
  const uint32_t flips = video_.FlipCount();
  ClickRow(L, 19);  // Stretch on
  EXPECT_TRUE(form.Settings.Stretch);
  EXPECT_EQ(form.Startup.ScreenOffsetX, 0);
  EXPECT_EQ(form.Startup.ScreenOffsetY, 0);
  EXPECT_GE(video_.FlipCount(), flips + 2);  // the clearing flip and the frame's own

  ClickDefaults();
  EXPECT_FALSE(form.Settings.Stretch);
  EXPECT_EQ(form.Startup.ScreenOffsetX, 160);
  EXPECT_EQ(form.Startup.ScreenOffsetY, 120);
}

TEST_F(OptionTest, WithoutThe320ModeTheResolutionCannotBeChanged) {
  // Set before the form starts. With 640x480 as the only mode, VGA is already true when the screen
  // opens, and a click must leave it so.
  video_.SetModes({video::DisplayMode{640, 480, 16, 60}});
  FlowForm& form = OpenFromTitle();
  ASSERT_TRUE(form.Settings.VGA);
  ShowPage(1);
  ClickRow(L, 26);
  EXPECT_TRUE(form.Settings.VGA);
  PointerAway();
  EXPECT_TRUE(TextAt(form, "640x480", 22, 26));
}

TEST_F(OptionTest, MusicChosenOnTheAudioPagePlaysAtOnceAndStopsOnTheWayToTheTitle) {
  FlowForm& form = OpenFromTitle();
  // Fixes the starting point, so that one left click gives BGM 1.
  form.Settings.BGM = 0;
  ShowPage(2);
  EXPECT_EQ(Music(form), "");
  ClickRow(L, 19);
  EXPECT_EQ(form.Settings.BGM, 1);
  EXPECT_EQ(Music(form), "game1.mid");
  ClickDefaults();
  EXPECT_EQ(form.Settings.BGM, 0);
  EXPECT_EQ(Music(form), "");
  // Starts the music again, so that leaving the screen has something to stop.
  ClickRow(L, 19);
  EXPECT_EQ(Music(form), "game1.mid");
  ClickBack();
  EXPECT_EQ(form.Frame.ScreenState, ScreenTitle);
  EXPECT_EQ(Music(form), "");
}

TEST_F(OptionTest, AChangeIsWrittenOnLeavingAndReadByTheNextStart) {
  OpenFromTitle();
  ClickRow(L, 9);  // Slider 50 -> 55
  ShowPage(3);
  ClickRow(L, 11);  // FrameRoop 16 -> 17
  Escape();
  // Read while the first run is still alive, so that a save at shutdown cannot stand in for the
  // one on leaving.
  const std::string ini = ReadFile(dir_ / "pelmora.ini");
  EXPECT_NE(ini.find("Slider=55"), std::string::npos);
  EXPECT_NE(ini.find("FrameRoop=17"), std::string::npos);

  // A second run of the game on the same folder.
  app_.reset();
  auto system = std::make_unique<platform::HeadlessWindowSystem>(1000);
  // The application takes ownership of the window system, so the plain pointer the click helpers
  // use must be taken before the move.
  system_ = system.get();
  app_ = std::make_unique<platform::Application>(std::move(system));
  TForm1& next = Start();
  EXPECT_EQ(next.Settings.Slider, 55);
  EXPECT_EQ(next.Settings.FrameRoop, 17);
}

struct LeaveCase {
  const char* name;
  bool fromPause;
  bool byEscape;
};

class OptionLeaveTest : public OptionTest, public ::testing::WithParamInterface<LeaveCase> {};

// Runs all four pairs of origin and way out. Both ways must save, play one sound and return to the
// screen the player came from.
TEST_P(OptionLeaveTest, GoesBackWhereItCameFromAndWritesTheSettings) {
  const LeaveCase& c = GetParam();
  FlowForm& form = c.fromPause ? OpenFromPause() : OpenFromTitle();
  ShowPage(2);
  ClickRow(R, 13);  // Volume 5 -> 4
  // With the old file gone, the Volume=4 found below can only have been written on leaving.
  std::filesystem::remove(dir_ / "pelmora.ini");
  form.Played.clear();
  if (c.byEscape)
    Escape();
  else
    ClickBack();
  EXPECT_EQ(form.Frame.ScreenState, c.fromPause ? ScreenPause : ScreenTitle);
  // The key press must be used up here, or the screen returned to could act on the same Escape.
  EXPECT_FALSE(form.Input.EscapeRequested);
  // Fatal, because the next line reads the first element.
  ASSERT_EQ(form.Played.size(), 1u);
  EXPECT_EQ(form.Played[0], seBack);
  EXPECT_NE(ReadFile(dir_ / "pelmora.ini").find("Volume=4"), std::string::npos);
  EXPECT_FALSE(app_->Terminated());
  if (c.fromPause) {
    EXPECT_EQ(form.Flow.GameMode, Normal);
    // The pause goes on into the game as before.
    Escape();
    EXPECT_EQ(form.Frame.ScreenState, ScreenPlay);
  } else {
    EXPECT_EQ(Music(form), "");
    // Further frames show that nothing left over from leaving moves the title on.
    Frames(2);
    EXPECT_EQ(form.Frame.ScreenState, ScreenTitle);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, OptionLeaveTest,
                         ::testing::Values(LeaveCase{"TitleByEscape", false, true},
                                           LeaveCase{"TitleByBack", false, false},
                                           LeaveCase{"PauseByEscape", true, true},
                                           LeaveCase{"PauseByBack", true, false}),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(OptionTest, AnUnwritableSettingsFileStillLeavesTheScreen) {
  FlowForm& form = OpenFromTitle();
  ClickRow(L, 9);
  // The file has to go first, because a folder cannot be created over an existing file of that
  // name.
  std::filesystem::remove(dir_ / "pelmora.ini");
  std::filesystem::create_directory(dir_ / "pelmora.ini");  // nothing can be written there
  ::testing::internal::CaptureStderr();
  Escape();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(form.Frame.ScreenState, ScreenTitle);
  EXPECT_NE(err.find("pelmora.ini"), std::string::npos);
  // The failed write does not undo the change in memory.
  EXPECT_EQ(form.Settings.Slider, 55);
  // Clears the folder away so that it does not block a later save.
  std::filesystem::remove(dir_ / "pelmora.ini");
}

}  // namespace
}  // namespace pelmora::testing
