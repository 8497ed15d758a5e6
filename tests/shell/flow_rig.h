// The game rig for whole games: a form that remembers its sound effects, games started from
// the title as a player starts them, one-frame clicks, and the quick ways to clear a stage or
// lose the ball that put the ball where it matters instead of playing it there.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "display/vexa_surface.h"
#include "game/block_grid.h"
#include "game/stage_layout.h"
#include "game_rig.h"
#include "platform/audio/media_player.h"

namespace pelmora::testing {

// The game form, with every sound effect it plays written down.
class FlowForm : public TForm1 {
 public:
  using TForm1::TForm1;
  void PlaySE(int32_t index, int32_t x) override {
    Played.push_back(index);
    TForm1::PlaySE(index, x);
  }
  int32_t LastPlayed() const { return Played.empty() ? -1 : Played.back(); }
  bool HasPlayed(int32_t index) const {
    for (int32_t e : Played)
      if (e == index) return true;
    return false;
  }
  std::vector<int32_t> Played;
};

class FlowRig : public GameRig {
 protected:
  // The game started on the title with sound and music on; `moreSettings` adds lines to the
  // settings file it starts with.
  FlowForm& StartFlow(const std::string& moreSettings = "") {
    WriteSettings("[Audio]\nEnableSE=1\nBGM=1\n" + moreSettings);
    // The test folder has no music of the name entry's own: a copy of another piece stands
    // in for it, so that the name entry's music can be heard starting.
    std::filesystem::copy_file(dir_ / "midi" / "select.mid", dir_ / "midi" / "nameentry.mid",
                               std::filesystem::copy_options::overwrite_existing);
    return app_->CreateForm<FlowForm>(video_, audio_);
  }

  void Frame() { EXPECT_FALSE(app_->Idle()); }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Frame();
  }
  // Input reaches the form when messages are let through: inside a frame only after its
  // screen has run. These let it in at once, so the next frame sees it.
  void MoveMouse(int32_t x, int32_t y) {
    system_->PushMouseMove(x, y);
    app_->ProcessMessages();
  }
  // One frame with the left button pressed at (x, y); the release comes in before the next.
  void Click(int32_t x, int32_t y) {
    MoveMouse(x, y);
    system_->PushMouseDown(platform::MouseButton::Left, x, y);
    app_->ProcessMessages();
    Frame();
    system_->PushMouseUp(platform::MouseButton::Left, x, y);
    app_->ProcessMessages();
  }
  void Escape() {
    system_->PushKey(27);
    app_->ProcessMessages();
    Frame();
  }
  // Frames until the screen is `screen`, at most `limit`; how many it took.
  int32_t RunUntil(TForm1& form, uint8_t screen, int32_t limit = 300) {
    int32_t n = 0;
    while (form.Frame.ScreenState != screen && n < limit) {
      Frame();
      ++n;
    }
    EXPECT_EQ(form.Frame.ScreenState, screen);
    return n;
  }

  // "Normal Game" on the title and the test theme on the theme select: the stage start of
  // its first stage is next.
  FlowForm& StartNormalGame(const std::string& moreSettings = "") {
    FlowForm& form = StartFlow(moreSettings);
    Click(120, 114);
    Click(120, 60);
    EXPECT_EQ(form.Frame.ScreenState, ScreenStageStart);
    return form;
  }
  // "Stage Select", the test theme, and "Start" on its first stage.
  FlowForm& StartStageSelectGame(const std::string& moreSettings = "") {
    FlowForm& form = StartFlow(moreSettings);
    Click(120, 130);
    Click(120, 60);
    EXPECT_EQ(form.Frame.ScreenState, ScreenStageSelect);
    Click(150, 194);
    EXPECT_EQ(form.Frame.ScreenState, ScreenStageStart);
    return form;
  }
  // Through the fade-in, then a click launches the ball from the bar.
  void Serve(TForm1& form) {
    RunUntil(form, ScreenServe);
    Click(110, 200);
    EXPECT_EQ(form.Frame.ScreenState, ScreenPlay);
  }

  // A normal game of the test theme's three stages, each served and cleared, to the all clear.
  FlowForm& PlayToTheAllClear() {
    FlowForm& form = StartNormalGame();
    for (int32_t stage = 0; stage < 3; ++stage) {
      Serve(form);
      ClearStage(form);
      if (stage < 2) {
        Click(160, 120);  // the stage clear
        Click(160, 120);  // the time bonus
      }
    }
    EXPECT_EQ(form.Frame.ScreenState, ScreenAllClear);
    return form;
  }
  static std::vector<std::pair<int32_t, int32_t>> PresentBlocks(const TForm1& form) {
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t y = 0; y < kStageRows; ++y)
      for (int32_t x = 0; x < kStageColumns; ++x)
        if (form.Play.Field.Grid.At(x, y).Present) cells.emplace_back(x, y);
    return cells;
  }
  // Breaks the first n present blocks as a ball breaking each at one blow would.
  static void BreakBlocks(FlowForm& form, size_t n) {
    const auto cells = PresentBlocks(form);
    for (size_t i = 0; i < n && i < cells.size(); ++i) {
      const auto [x, y] = cells[i];
      BlockCell& cell = form.Play.Field.Grid.At(x, y);
      if (cell.Present)
        HitBlock(form.Play, PlayTuning{}, form, x, y, cell.Hits, 0, 0, 0, 0, HitByBall);
    }
  }
  // In play: every block but the last broken, and the main ball sent up into the last one
  // from just below it. Runs until the play screen is left.
  void ClearStage(FlowForm& form) {
    ASSERT_EQ(form.Frame.ScreenState, ScreenPlay);
    auto cells = PresentBlocks(form);
    ASSERT_FALSE(cells.empty());
    BreakBlocks(form, cells.size() - 1);
    const auto [x, y] = cells.back();
    BlockCell& last = form.Play.Field.Grid.At(x, y);
    if (last.Present) {
      last.Hits = 1;
      Ball& ball = form.Play.Balls.Balls[0];
      ball.X = (16 + 16 * x + 6) * 100;
      ball.Y = (16 + 8 * y + 9) * 100;
      ball.VX = 0;
      ball.VY = -150;
    }
    for (int32_t i = 0; i < 40 && form.Frame.ScreenState == ScreenPlay; ++i) Frame();
    EXPECT_EQ(form.Play.Field.BlocksLeft, 0);
  }
  // In play: the main ball just past the loss line, still falling; one frame.
  void LoseBall(TForm1& form) {
    ASSERT_EQ(form.Frame.ScreenState, ScreenPlay);
    Ball& ball = form.Play.Balls.Balls[0];
    ball.X = 10000;
    ball.Y = 23100;
    ball.VX = 0;
    ball.VY = 150;
    Frame();
  }

  // Whether the work screen shows `text` from cell (col, row) on.
  static bool TextAt(TForm1& form, std::string_view text, int32_t col, int32_t row) {
    return ScreenShowsText(form, text, col, row);
  }

  std::string Music(TForm1& form) {
    app_->ProcessMessages();
    platform::TMediaPlayer& player = form.MediaPlayer1();
    if (player.Mode() != platform::TMPModes::mpPlaying) return "";
    return player.FileName.substr(player.FileName.rfind('/') + 1);
  }
};

}  // namespace pelmora::testing
