// The game rig for the theme and stage select: theme files and records written into the game
// folder, clicks that last one frame, and readings of texts, blocks and sound off the form.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_writer.h"
#include "display/vexa_surface.h"
#include "flow/records.h"
#include "flow/stage_set_format.h"
#include "game_rig.h"
#include "platform/audio/media_player.h"
#include "sound/murio.h"
#include "sound/murio_wave.h"

namespace pelmora::testing {

class SelectRig : public GameRig {
 protected:
  using Bytes = std::vector<uint8_t>;

  // A stage set whose stage s holds s + 1 blocks of kind 1 along its top line, so the layout
  // on the field tells which stage it is.
  static Bytes StageSetBytes(const std::string& theme, const std::string& creator,
                             int32_t lastStage) {
    Bytes record(kStageSetSize, 0);
    std::copy(theme.begin(), theme.end(), record.begin() + kThemeNameOffset);
    std::copy(creator.begin(), creator.end(), record.begin() + kCreatorNameOffset);
    for (int i = 0; i < 4; ++i)
      record[kLastStageOffset + i] =
          static_cast<uint8_t>(static_cast<uint32_t>(lastStage) >> 8 * i);
    for (int32_t s = 0; s < kStageLayouts; ++s)
      for (int32_t x = 0; x <= s && x < kStageColumns; ++x)
        record[kStagesOffset + kStageLayoutSize * s + StageCellOffset(x, 0)] = 1;
    return record;
  }

  // stage/<file>.pth, a theme of lastStage + 1 stages.
  void WriteTheme(const std::string& file, const std::string& theme, const std::string& creator,
                  int32_t lastStage) {
    const Bytes archive =
        vxa::BuildArchive({{kStageSetEntry, StageSetBytes(theme, creator, lastStage)}},
                          /*packed=*/true);
    WriteTestFile(dir_ / "stage" / (file + ".pth"), std::string(archive.begin(), archive.end()));
  }
  // A theme file that is no archive at all (after start-up listed it, it went bad).
  void DamageTheme(const std::string& file) {
    WriteTestFile(dir_ / "stage" / (file + ".pth"), "no archive here");
  }
  void RemoveAllThemes() {
    std::filesystem::remove_all(dir_ / "stage");
    std::filesystem::create_directory(dir_ / "stage");
  }

  std::string AppDir() const { return dir_.string() + "/"; }
  std::filesystem::path RecordFile(const std::string& file) const {
    return dir_ / "record" / (file + ".urd");
  }

  // Starts the game and takes the title item at row 14 (Normal Game), 16 (Stage Select) or 18
  // (Record): the theme select's first frame has run when it returns. The help lines are the
  // Japanese ones, whatever the locale the tests run in.
  TForm1& StartIn(int32_t titleRow) {
    WriteSettings("[Audio]\nEnableSE=1\nBGM=1\n[Other]\nLanguage=ja\n");
    TForm1& form = Start();
    Click(120, 8 * titleRow + 2);
    Frame();
    EXPECT_EQ(form.Frame.ScreenState, ScreenThemeSelect);
    return form;
  }

  // One frame with the left button pressed at (x, y); the release arrives before the next.
  // (A frame handles the messages that come in while it waits after drawing, so each input is
  // handled before the frame meant to see it.)
  void Click(int32_t x, int32_t y) {
    system_->PushMouseMove(x, y);
    system_->PushMouseDown(platform::MouseButton::Left, x, y);
    app_->ProcessMessages();
    EXPECT_FALSE(app_->Idle());
    system_->PushMouseUp(platform::MouseButton::Left, x, y);
    app_->ProcessMessages();
  }
  // One frame with the pointer out of the way in the bottom right corner.
  void Frame() {
    system_->PushMouseMove(317, 237);
    app_->ProcessMessages();
    EXPECT_FALSE(app_->Idle());
  }
  void Escape() {
    system_->PushKey(27);
    app_->ProcessMessages();
    EXPECT_FALSE(app_->Idle());
  }

  // Whether the work screen shows `text` from cell (col, row) on.
  bool TextAt(TForm1& form, std::string_view text, int32_t col, int32_t row) {
    return ScreenShowsText(form, text, col, row);
  }
  // Whether the field shows a block of `kind` in cell (x, y).
  bool BlockAt(TForm1& form, int32_t kind, int32_t x, int32_t y) {
    const video::Rect& face = form.Kit.Rects.BlockRects[kind][0];
    for (int32_t dy = 0; dy < 8; ++dy)
      for (int32_t dx = 0; dx < 16; ++dx)
        if (form.WorkScreen()->GetPixel(16 + 16 * x + dx, 16 + 8 * y + dy) !=
            form.SpriteSheet()->GetPixel(face.left + dx, face.top + dy))
          return false;
    return true;
  }

  // The sound effect channel 0 holds (-1: none); a test sets NextSeChannel to 0 first.
  int32_t EffectOnChannel0(TForm1& form) {
    sound::TMurioChannel& channel = *form.Murio1().GetChannel(0);
    for (int32_t e = 0; e < kSoundEffectCount; ++e)
      if (channel.WaveData && channel.WaveData == form.SoundEffects[e].get()) return e;
    return -1;
  }
  // The lines written to stderr while `run` runs.
  template <typename Run>
  static std::vector<std::string> StderrLines(Run run) {
    ::testing::internal::CaptureStderr();
    run();
    std::istringstream text(::testing::internal::GetCapturedStderr());
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }

  // The piece of music playing ("" when none).
  std::string Music(TForm1& form) {
    platform::TMediaPlayer& player = form.MediaPlayer1();
    if (player.Mode() != platform::TMPModes::mpPlaying) return "";
    return std::filesystem::path(player.FileName).filename().string();
  }
};

}  // namespace pelmora::testing
