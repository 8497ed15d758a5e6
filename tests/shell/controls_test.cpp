// Playing without a mouse: the arrow keys and a pad move the bar, walk the menus and press the
// buttons; taps between frames count; the name entry takes typing; a pad unplugged in play
// pauses; the window's choice lasts to the next start. Events are pushed as the window system
// would deliver them, pads through the headless twin of the controller service.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "flow_rig.h"
#include "shell/controls.h"

namespace pelmora::testing {
namespace {

namespace fs = std::filesystem;
using platform::PadAxis;
using platform::PadButton;
using platform::PadEvent;

PadEvent PadAdded(int32_t id) {
  PadEvent e;
  e.kind = PadEvent::Kind::Added;
  e.pad = id;
  return e;
}
PadEvent PadRemoved(int32_t id) {
  PadEvent e;
  e.kind = PadEvent::Kind::Removed;
  e.pad = id;
  return e;
}
PadEvent PadPress(int32_t id, PadButton b, bool down) {
  PadEvent e;
  e.kind = PadEvent::Kind::Button;
  e.pad = id;
  e.button = b;
  e.down = down;
  return e;
}
PadEvent PadStick(int32_t id, int32_t value) {
  PadEvent e;
  e.kind = PadEvent::Kind::Axis;
  e.pad = id;
  e.axis = PadAxis::LeftX;
  e.value = value;
  return e;
}

class ControlsTest : public FlowRig {
 protected:
  void Key(uint16_t key) {
    system_->PushKeyDown(key);
    system_->PushKeyUp(key);
    app_->ProcessMessages();
  }
  void Pad(const PadEvent& e) {
    system_->PushPad(e);
    app_->ProcessMessages();
  }
  // Serves with a key and lets the bar rest for a frame at its serve position.
  FlowForm& InPlay() {
    FlowForm& form = StartNormalGame();
    RunUntil(form, ScreenServe);
    Key(kKeySpace);
    Frame();
    EXPECT_EQ(form.Frame.ScreenState, ScreenPlay);
    return form;
  }
};

TEST(ControlSteps, KeysSpeedUpWhileHeldAndTheKeySpeedScalesThem) {
  EXPECT_EQ(KeyStep(1, 100), 4);
  EXPECT_EQ(KeyStep(2, 100), 5);
  EXPECT_EQ(KeyStep(21, 100), 24);
  EXPECT_EQ(KeyStep(500, 100), 24);
  EXPECT_EQ(KeyStep(1, 25), 1);
  EXPECT_EQ(KeyStep(21, 400), 96);
}

TEST(ControlSteps, TheArrowsFindTheNearestItemThatWay) {
  // A column of three items and one beside the middle one.
  const std::vector<std::array<int32_t, 4>> items = {
      {112, 112, 96, 8}, {112, 128, 96, 8}, {112, 144, 96, 8}, {240, 128, 32, 8}};
  const PixelPoint onMiddle{150, 130};
  EXPECT_EQ(NearestItem(items, onMiddle, NavDirection::Down), 2);
  EXPECT_EQ(NearestItem(items, onMiddle, NavDirection::Up), 0);
  EXPECT_EQ(NearestItem(items, onMiddle, NavDirection::Right), 3);
  EXPECT_EQ(NearestItem(items, onMiddle, NavDirection::Left), -1);
  EXPECT_EQ(NearestItem(items, PixelPoint{0, 0}, NavDirection::Down), 0);
}

TEST_F(ControlsTest, KeysAndAPadMoveTheBarAsAMouseWould) {
  struct Case {
    const char* name;
    std::function<void()> press, release;
    int32_t frames;
    int32_t barSpeedAtEnd;  // hundredths of a pixel a frame, slide rate 50
  };
  const std::vector<Case> cases = {
      {"Right held 3 frames: steps 4, 5, 6 pixels", [this] { system_->PushKeyDown(kKeyRight); },
       [this] { system_->PushKeyUp(kKeyRight); }, 3, 6 * 50 / 3},
      {"Left held 21 frames: the full 24 pixels", [this] { system_->PushKeyDown(kKeyLeft); },
       [this] { system_->PushKeyUp(kKeyLeft); }, 21, -24 * 50 / 3},
      {"the D-pad as the arrows",
       [this] { system_->PushPad(PadPress(7, PadButton::DpadRight, true)); },
       [this] { system_->PushPad(PadPress(7, PadButton::DpadRight, false)); }, 2, 5 * 50 / 3},
      {"the stick at full deflection: 24 pixels a frame",
       [this] { system_->PushPad(PadStick(7, 32767)); },
       [this] { system_->PushPad(PadStick(7, 0)); }, 2, 24 * 50 / 3},
      {"the stick half way past the dead zone: half of it",
       [this] { system_->PushPad(PadStick(7, -(8000 + (32767 - 8000) / 2))); },
       [this] { system_->PushPad(PadStick(7, 0)); }, 2, -11 * 50 / 3},
      {"the stick inside the dead zone: nothing", [this] { system_->PushPad(PadStick(7, 7999)); },
       [this] { system_->PushPad(PadStick(7, 0)); }, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlowForm& form = InPlay();
    Pad(PadAdded(7));
    c.press();
    app_->ProcessMessages();
    for (int32_t i = 0; i < c.frames; ++i) Frame();
    EXPECT_EQ(form.Play.Bar.BarSpeed, c.barSpeedAtEnd);
    c.release();
    app_->ProcessMessages();
    Frame();
    EXPECT_EQ(form.Play.Bar.BarSpeed, 0);
    app_.reset();
    TearDown();
    SetUp();
  }
}

TEST_F(ControlsTest, TheMenusAreWalkedWithTheArrowsAndEnterAndThePad) {
  FlowForm& form = StartFlow();
  Frame();  // the title shows its items
  // From nowhere, Down reaches "Normal Game"; two more reach "Record", Up goes back one.
  for (int32_t i = 0; i < 3; ++i) Key(kKeyDown);
  Key(kKeyUp);
  Frame();
  EXPECT_EQ(form.Input.MousePos.y / 8, 16);  // "Stage Select"
  Key(kKeyEnter);
  Frame();
  EXPECT_EQ(form.Frame.ScreenState, ScreenThemeSelect);
  EXPECT_EQ(form.Flow.GameMode, StageSelect);
  // The pad: the D-pad up to the theme, A chooses it.
  Frame();
  Pad(PadAdded(3));
  Pad(PadPress(3, PadButton::DpadUp, true));
  Pad(PadPress(3, PadButton::DpadUp, false));
  Frame();
  Pad(PadPress(3, PadButton::A, true));
  Frame();
  Pad(PadPress(3, PadButton::A, false));
  EXPECT_EQ(form.Frame.ScreenState, ScreenStageSelect);
}

TEST_F(ControlsTest, ATapBetweenFramesCountsOnAMenuItemOnTheServeAndOnATech) {
  FlowForm& form = StartFlow();
  // "Option" on the title, with a press and release in the same instant.
  MoveMouse(120, 162);
  system_->PushMouseDown(platform::MouseButton::Left, 120, 162);
  system_->PushMouseUp(platform::MouseButton::Left, 120, 162);
  app_->ProcessMessages();
  Frame();
  EXPECT_EQ(form.Frame.ScreenState, ScreenOption);
  Frame();
  EXPECT_FALSE(form.Input.LeftButtonDown);  // let go at the frame after
  app_.reset();
  TearDown();
  SetUp();

  FlowForm& game = StartNormalGame();
  game.Play.Tech.TechStock = {0, 0, 1, 0, 0, 0, 0};
  RunUntil(game, ScreenServe);
  Key(kKeySpace);  // a tap of Space launches
  Frame();
  EXPECT_EQ(game.Frame.ScreenState, ScreenPlay);
  Key('C');  // the wide bar
  Key(kKeySpace);
  Frame();
  EXPECT_EQ(game.Play.Tech.TechStock[2], 0);
  EXPECT_GT(game.Play.Tech.WideBarTimer, 0);
}

TEST_F(ControlsTest, TheNameEntryTakesTypingAndItsKeysOnlyType) {
  FlowForm& form = PlayToTheAllClear();
  Click(160, 120);
  ASSERT_EQ(form.Frame.ScreenState, ScreenNameEntry);
  form.NameEntry.NameCursor = 1;
  const bool overlay = form.Input.DebugOverlay;
  const int32_t selected = form.Play.Tech.SelectedTech;
  for (uint16_t key : std::vector<uint16_t>{'D', 'Z', 'P', 'Q', kKeyBackspace, 'X', '7'}) Key(key);
  Frame();
  EXPECT_EQ(form.Settings.NameEntry.substr(0, 4), "DZPX");
  EXPECT_EQ(form.Settings.NameEntry[4], '7');
  EXPECT_EQ(form.Input.DebugOverlay, overlay);
  EXPECT_EQ(form.Play.Tech.SelectedTech, selected);
  EXPECT_FALSE(fs::exists(dir_ / "snap0.bmp"));
  Key(kKeyEnter);
  Frame();
  EXPECT_NE(form.Frame.ScreenState, ScreenNameEntry);
}

TEST_F(ControlsTest, APadUnpluggedInPlayPauses) {
  FlowForm& form = InPlay();
  Pad(PadAdded(5));
  Pad(PadStick(5, 20000));
  Frame();
  Pad(PadRemoved(5));
  Frame();
  EXPECT_EQ(form.Frame.ScreenState, ScreenPause);
}

TEST_F(ControlsTest, TheWindowChoiceLastsToTheNextStart) {
  StartFlow();
  ASSERT_TRUE(app_->MainForm()->Window()->FullScreen());
  app_->MainForm()->Window()->SetFullScreen(false);  // Alt+Enter
  app_.reset();                                      // the settings are saved
  EXPECT_NE(ReadFile(dir_ / "pelmora.ini").find("Window=1"), std::string::npos);
  auto system = std::make_unique<platform::HeadlessWindowSystem>(1000);
  system_ = system.get();
  app_ = std::make_unique<platform::Application>(std::move(system));
  Start();
  EXPECT_FALSE(app_->MainForm()->Window()->FullScreen());
}

}  // namespace
}  // namespace pelmora::testing
