// The background music of the running game: which piece the settings choose, the loading
// label, and the loop that restarts a piece at its end but not after a stop.
#include <gtest/gtest.h>

#include <filesystem>

#include "display/vexa_surface.h"
#include "game_rig.h"
#include "platform/audio/media_player.h"
#include "platform/video/headless/headless_display.h"

namespace pelmora::testing {
namespace {

namespace fs = std::filesystem;
using platform::TMPModes;

// A Standard MIDI File of one short note (about 100 ms), so a piece ends within a few
// thousand rendered frames.
std::string ShortPiece(uint8_t note = 60) {
  const std::string track = std::string("\x00\x90", 2) + static_cast<char>(note) + "\x64" +
                            "\x14\x80" + static_cast<char>(note) +
                            std::string("\x00\x00\xFF\x2F\x00", 5);
  std::string out = std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60", 14) + "MTrk";
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(track.size() >> shift);
  return out + track;
}

class MusicTest : public GameRig {
 protected:
  void SetUp() override {
    GameRig::SetUp();
    for (const char* name : {"game1.mid", "select.mid"})
      WriteTestFile(dir_ / "midi" / name, ShortPiece());
  }
  TForm1& StartWithMusic(const std::string& bgm = "1") {
    WriteSettings("[Audio]\nBGM=" + bgm + "\n");
    TForm1& form = Start();
    app_->ProcessMessages();  // the open's notification starts the piece
    return form;
  }
  platform::TMediaPlayer& Player(TForm1& form) { return form.MediaPlayer1(); }
  std::string Midi(const std::string& name) { return (dir_ / "midi" / name).string(); }
  // Renders until the piece has ended (or a generous limit), then lets the notification in.
  void PlayToTheEnd(TForm1& form) {
    for (int i = 0; i < 200 && Player(form).Mode() == TMPModes::mpPlaying; ++i) audio_.Render(1024);
    app_->ProcessMessages();
  }
  // Whether the visible screen shows the loading label over the title's top-left corner.
  bool LabelShown(TForm1& form) {
    auto visible = video_.VisibleSurface();
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 128; ++x)
        if (visible->PixelAt(x, y) != form.WorkScreen()->GetPixel(x, y)) return true;
    return false;
  }
};

TEST_F(MusicTest, TheTitleMusicStartsAndLoopsAtItsEnd) {
  TForm1& form = StartWithMusic();
  EXPECT_EQ(Player(form).Mode(), TMPModes::mpPlaying);
  EXPECT_EQ(Player(form).FileName, Midi("game1.mid"));
  // Music sounds in the same output as the effects.
  bool heard = false;
  for (int i = 0; i < 4 && !heard; ++i)
    for (int16_t s : audio_.Render(1024)) heard |= s != 0;
  EXPECT_TRUE(heard);
  PlayToTheEnd(form);
  EXPECT_EQ(Player(form).Mode(), TMPModes::mpPlaying);  // round again
  PlayToTheEnd(form);
  EXPECT_EQ(Player(form).Mode(), TMPModes::mpPlaying);
  EXPECT_FALSE(fs::exists(dir_ / "murio.debug"));
}

TEST_F(MusicTest, AStopIsNotUndoneByItsNotification) {
  TForm1& form = StartWithMusic();
  form.PlayMidi("");
  EXPECT_FALSE(form.Sound.BgmLoop);
  EXPECT_NE(Player(form).Mode(), TMPModes::mpPlaying);
  PlayToTheEnd(form);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(app_->Idle());
  EXPECT_NE(Player(form).Mode(), TMPModes::mpPlaying);
  // A missing file stops the music the same way.
  form.PlayMidi("select.mid");
  app_->ProcessMessages();
  ASSERT_EQ(Player(form).Mode(), TMPModes::mpPlaying);
  form.PlayMidi("nothing.mid");
  app_->ProcessMessages();
  EXPECT_NE(Player(form).Mode(), TMPModes::mpPlaying);
}

TEST_F(MusicTest, ThePieceAlreadyPlayingIsNotRestartedNorLabelled) {
  TForm1& form = StartWithMusic();
  ASSERT_FALSE(app_->Idle());
  ASSERT_FALSE(LabelShown(form));
  form.PlayMidi("game1.mid");
  EXPECT_FALSE(LabelShown(form));
  EXPECT_EQ(Player(form).Mode(), TMPModes::mpPlaying);
  // Another piece shows the label at once and replaces the music.
  form.PlayMidi("select.mid");
  EXPECT_TRUE(LabelShown(form));
  app_->ProcessMessages();
  EXPECT_EQ(Player(form).FileName, Midi("select.mid"));
  EXPECT_EQ(Player(form).Mode(), TMPModes::mpPlaying);
}

TEST_F(MusicTest, MusicOffNeitherStartsNorStopsButAMissingFileStops) {
  TForm1& form = StartWithMusic("0");
  EXPECT_EQ(Player(form).Mode(), TMPModes::mpNotReady);  // no title music
  form.Settings.BGM = 1;
  form.PlayMidi("game1.mid");
  app_->ProcessMessages();
  ASSERT_EQ(Player(form).Mode(), TMPModes::mpPlaying);
  form.Settings.BGM = 0;
  form.PlayMidi("select.mid");
  app_->ProcessMessages();
  EXPECT_EQ(Player(form).FileName, Midi("game1.mid"));
  EXPECT_EQ(Player(form).Mode(), TMPModes::mpPlaying);
  form.SelectBgm();  // BGM 0: the music stops
  EXPECT_NE(Player(form).Mode(), TMPModes::mpPlaying);
}

TEST_F(MusicTest, StageMusicByStageAndAtRandom) {
  TForm1& form = StartWithMusic();
  // 17: the stage's own piece; a stage without one is silent.
  form.Settings.BGM = 17;
  form.Flow.CurrentStage = 2;
  WriteTestFile(dir_ / "midi" / "game3.mid", ShortPiece(64));
  form.SelectBgm();
  app_->ProcessMessages();
  EXPECT_EQ(Player(form).FileName, Midi("game3.mid"));
  EXPECT_EQ(Player(form).Mode(), TMPModes::mpPlaying);
  form.Flow.CurrentStage = 3;
  form.SelectBgm();
  EXPECT_NE(Player(form).Mode(), TMPModes::mpPlaying);

  // 18: a piece picked at random among those present.
  form.Settings.BGM = 18;
  form.SelectBgm();
  app_->ProcessMessages();
  ASSERT_EQ(Player(form).Mode(), TMPModes::mpPlaying);
  const std::string picked = Player(form).FileName;
  EXPECT_TRUE(picked == Midi("game1.mid") || picked == Midi("game3.mid")) << picked;
  // With no stage music at all, 256 tries change nothing.
  form.Settings.BGM = 1;
  form.PlayMidi("select.mid");
  app_->ProcessMessages();
  fs::remove(dir_ / "midi" / "game1.mid");
  fs::remove(dir_ / "midi" / "game3.mid");
  form.Settings.BGM = 18;
  const uint32_t seed = form.Random.RandSeed;
  form.SelectBgm();
  EXPECT_NE(form.Random.RandSeed, seed);
  EXPECT_EQ(Player(form).FileName, Midi("select.mid"));
  EXPECT_EQ(Player(form).Mode(), TMPModes::mpPlaying);
}

TEST_F(MusicTest, UnplayableMusicIsOneLineAndSilence) {
  audio_.SetSoundFont((dir_ / "no-such.sf2").string());
  ::testing::internal::CaptureStderr();
  TForm1& form = StartWithMusic();
  form.PlayMidi("select.mid");
  form.PlayMidi("select.mid");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(Player(form).Mode(), TMPModes::mpNotReady);
  EXPECT_NE(said.find("game1.mid"), std::string::npos) << said;
  EXPECT_EQ(said.find("select.mid"), said.rfind("select.mid")) << said;  // once per file
  EXPECT_FALSE(app_->Idle());

  // A damaged file with a soundfont present: the same.
  audio_.SetSoundFont("");
  WriteTestFile(dir_ / "midi" / "select.mid", "MThd broken");
  ::testing::internal::CaptureStderr();
  form.PlayMidi("select.mid");
  const std::string damaged = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(damaged.begin(), damaged.end(), '\n'), 1) << damaged;
  EXPECT_NE(Player(form).Mode(), TMPModes::mpPlaying);
}

}  // namespace
}  // namespace pelmora::testing
