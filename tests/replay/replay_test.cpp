// Replays on the whole headless game: a scripted player plays a stage (techs, extra balls with
// their random angles, a pause, the option screen in the middle of play, input arriving in the
// middle of frames), the recording is played back in a fresh game folder, and every frame and
// the ending must be the same. The replays kept in data/ must still end as recorded: a change
// to the rules of play or to the drawing shows here. PELMORA_UPDATE_REPLAYS=1 records them
// afresh (then look at why they changed before committing them).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "replay_rig.h"
#include "shell/controls.h"

namespace pelmora::testing {
namespace {

namespace fs = std::filesystem;

class ReplayTest : public ReplayRig {};

TEST_F(ReplayTest, ARecordedStagePlaysBackFrameForFrameAndEndsTheSame) {
  for (const bool options : {false, true}) {
    SCOPED_TRACE(options ? "with the option screen in the middle" : "plain");
    const Recording rec = PlayStage(options, 1500);
    ASSERT_GT(rec.frames.size(), 300u);
    const Playback back = PlayBack(rec.bytes);
    ASSERT_TRUE(back.ended);
    EXPECT_TRUE(back.report.Completed);
    EXPECT_TRUE(back.report.Matches);
    EXPECT_EQ(back.report.Replayed, rec.outcome);
    ASSERT_EQ(back.frames.size(), rec.frames.size());
    size_t firstDifferent = rec.frames.size();
    for (size_t i = 0; i < rec.frames.size(); ++i)
      if (back.frames[i] != rec.frames[i]) {
        firstDifferent = i;
        break;
      }
    EXPECT_EQ(firstDifferent, rec.frames.size()) << "frame " << firstDifferent << " differs";
    // Watching records nothing and keeps the player's settings file as it was.
    EXPECT_EQ(ListedReplays().size(), 1u);
    EXPECT_FALSE(fs::exists(dir_ / "pelmora.ini"));
    app_.reset();
    EXPECT_FALSE(fs::exists(dir_ / "pelmora.ini"));
    TearDown();
    SetUp();
  }
}

// The guide opened in the pause, paged, the pointer moved over it, and closed by a tech's key:
// the recording is the same file, frame for frame, as the one made without it.
TEST_F(ReplayTest, TheGuideLeavesNothingInTheRecording) {
  const Recording plain = PlayStage(false, 600);
  TearDown();
  SetUp();
  int32_t guides = 0;
  const Recording guided = PlayStage(false, 600, false, [&](FlowForm& form) {
    const uint32_t frame = form.Replays.Frame();
    const PixelPoint pointer = form.Input.MousePos;
    system_->PushKey(kKeyF1);
    app_->ProcessMessages();
    if (!form.GuideShown()) return;
    ++guides;
    EXPECT_TRUE(app_->Idle());
    MoveMouse(300, 20);
    EXPECT_TRUE(app_->Idle());
    system_->PushKey(kKeyF1);
    app_->ProcessMessages();
    EXPECT_TRUE(app_->Idle());
    MoveMouse(pointer.x, pointer.y);
    system_->PushKey('Z');
    app_->ProcessMessages();
    EXPECT_FALSE(form.GuideShown());
    EXPECT_EQ(form.Replays.Frame(), frame);
  });
  EXPECT_EQ(guides, 1);
  EXPECT_EQ(guided.bytes, plain.bytes);
  EXPECT_EQ(guided.frames, plain.frames);
}

TEST_F(ReplayTest, AFrameThatWouldNeverEndStopsWhenTheWindowClosesAndTheRecordingKeepsTheRest) {
  FlowForm& form = StartNormalGame();
  Serve(form);
  for (int32_t i = 0; i < 30; ++i) {
    PushFollow(form);
    Frame();
  }
  ASSERT_EQ(form.Replays.Mode(), ReplayMode::Recording);
  const uint32_t whole = form.Replays.Frame();
  // A frame that lets messages through until told the program is ending; the close is waiting
  // for its first pump.
  int64_t pumps = 0;
  form.InsidePlayFrame = [&form, &pumps] {
    while (pumps < 10'000'000 && form.ProcessMessages()) ++pumps;
  };
  system_->PushClose();
  Frame();
  EXPECT_EQ(pumps, 0);
  EXPECT_TRUE(app_->Terminated());
  EXPECT_EQ(form.Replays.Mode(), ReplayMode::CutShort);
  app_.reset();  // shutdown keeps the recording

  const std::vector<std::string> kept = ListedReplays();
  ASSERT_EQ(kept.size(), 1u);
  const std::vector<uint8_t> bytes = ReadBytes(dir_ / "replay" / kept[0]);
  const Replay replay = DecodeReplay(bytes.data(), bytes.size());
  EXPECT_EQ(replay.FrameCount, whole);
  const Playback back = PlayBack(bytes);
  ASSERT_TRUE(back.ended);
  EXPECT_TRUE(back.report.Matches);
  EXPECT_EQ(back.frames.size(), whole);
}

TEST_F(ReplayTest, WhenTheDisplayGoesAwayInAFrameTheSettingsAndTheStageAreKept) {
  FlowForm& form = StartNormalGame();
  Serve(form);
  for (int32_t i = 0; i < 30; ++i) {
    PushFollow(form);
    Frame();
  }
  const uint32_t whole = form.Replays.Frame();
  // The display server ends while the frame's rules let messages through.
  form.InsidePlayFrame = [this, &form] {
    PushFollow(form);
    form.ProcessMessages();
    ::testing::internal::CaptureStderr();
    system_->LoseDisplay();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "pelmora: the display went away; the settings are saved, the stage being played is "
              "kept as a replay\n");
  };
  Frame();
  EXPECT_EQ(system_->DisplayLostExitCode(), 1);
  EXPECT_TRUE(fs::exists(dir_ / "pelmora.ini"));
  const std::vector<std::string> kept = ListedReplays();
  ASSERT_EQ(kept.size(), 1u);
  const std::vector<uint8_t> bytes = ReadBytes(dir_ / "replay" / kept[0]);
  EXPECT_EQ(DecodeReplay(bytes.data(), bytes.size()).FrameCount, whole);
  form.InsidePlayFrame = nullptr;
  const Playback back = PlayBack(bytes);
  ASSERT_TRUE(back.ended);
  EXPECT_TRUE(back.report.Matches);
}

TEST_F(ReplayTest, AThemeWithTheLongestNameAFolderTakesKeepsItsReplays) {
  // 247 letters and ".pth": 251 bytes, listed first.
  const std::string theme(247, 'a');
  fs::copy_file(dir_ / "stage" / "quick.pth", dir_ / "stage" / (theme + ".pth"));
  FlowForm& form = StartNormalGame();
  ASSERT_EQ(form.Themes.ThemeList[form.Themes.CurrentTheme].FileName, theme);
  Serve(form);
  Frames(10);
  Escape();
  Click(100, 116);  // "EndGame"
  Frame();
  ASSERT_FALSE(form.Replays.LastWritten().empty());
  const std::string name = fs::path(form.Replays.LastWritten()).filename().string();
  EXPECT_LE(name.size(), 255u);
  EXPECT_EQ(name.rfind(theme.substr(0, 200), 0), 0u);
  const std::vector<uint8_t> bytes = ReadBytes(form.Replays.LastWritten());
  EXPECT_EQ(DecodeReplay(bytes.data(), bytes.size()).Start.Theme, theme);
  const Playback back = PlayBack(bytes, [&] {
    fs::copy_file(dir_ / "stage" / "quick.pth", dir_ / "stage" / (theme + ".pth"));
  });
  EXPECT_TRUE(back.refused.empty()) << back.refused;
  EXPECT_TRUE(back.report.Matches);
}

TEST_F(ReplayTest, AStagePlayedWithKeysAndAPadPlaysBackAsRecorded) {
  Recording rec;
  FlowForm& form = StartNormalGame();
  form.Play.Tech.TechStock = {0, 3, 0, 0, 0, 0, 0};
  for (int32_t i = 0; i < 200 && form.Frame.ScreenState != ScreenServe; ++i)
    RecordedFrame(form, rec);
  platform::PadEvent pad;
  pad.kind = platform::PadEvent::Kind::Added;
  pad.pad = 4;
  system_->PushPad(pad);
  system_->PushKeyDown(kKeySpace);  // launched with a tap of Space
  system_->PushKeyUp(kKeySpace);
  app_->ProcessMessages();
  bool chose = false;
  for (int32_t f = 0; f < 400 && form.Replays.Mode() == ReplayMode::Recording; ++f) {
    if (f % 60 == 10) system_->PushKeyDown(f % 120 == 10 ? kKeyLeft : kKeyRight);
    if (f % 60 == 30) {
      system_->PushKeyUp(kKeyLeft);
      system_->PushKeyUp(kKeyRight);
    }
    if (f % 50 == 40) {  // the stick, half over, then back
      pad.kind = platform::PadEvent::Kind::Axis;
      pad.axis = platform::PadAxis::LeftX;
      pad.value = f % 100 == 40 ? 20000 : -20000;
      system_->PushPad(pad);
    }
    if (f % 50 == 45) {
      pad.value = 0;
      system_->PushPad(pad);
    }
    if (f == 100) system_->PushKey('X');  // three balls, used with the pad's A
    if (f == 102 || f == 103) {
      pad.kind = platform::PadEvent::Kind::Button;
      pad.button = platform::PadButton::A;
      pad.down = f == 102;
      system_->PushPad(pad);
    }
    if (f == 300) {  // the pause from the pad's Start, then "EndGame" with the arrows and Enter
      pad.kind = platform::PadEvent::Kind::Button;
      pad.button = platform::PadButton::Start;
      pad.down = true;
      system_->PushPad(pad);
    }
    if (form.Frame.ScreenState == ScreenPause && f > 302 && !chose) {  // once it shows
      chose = true;
      system_->PushKeyDown(kKeyDown);  // "Restart"
      system_->PushKeyDown(kKeyDown);  // "EndGame"
      app_->ProcessMessages();
      RecordedFrame(form, rec);
      system_->PushKeyDown(kKeyEnter);
      system_->PushKeyUp(kKeyEnter);
    }
    RecordedFrame(form, rec);
  }
  ASSERT_EQ(form.Replays.Mode(), ReplayMode::Off);
  ASSERT_FALSE(form.Replays.LastWritten().empty());
  EXPECT_EQ(form.Play.Tech.TechStock[1], 2);  // the tech was used
  const Playback back = PlayBack(ReadBytes(form.Replays.LastWritten()));
  ASSERT_TRUE(back.ended);
  EXPECT_TRUE(back.report.Matches);
  EXPECT_EQ(back.frames, rec.frames);
}

TEST_F(ReplayTest, APlaybackThatGoesAnotherWaySaysSo) {
  Recording rec = PlayStage(false, 200);
  Replay replay = DecodeReplay(rec.bytes.data(), rec.bytes.size());
  // A slower slide rate: the same input now moves the bar less and plays differently.
  replay.Start.Settings.Slider = 150;
  const Playback back = PlayBack(EncodeReplay(replay));
  ASSERT_TRUE(back.ended);
  EXPECT_TRUE(back.report.Completed);
  EXPECT_FALSE(back.report.Matches);
}

TEST_F(ReplayTest, ADamagedReplayIsRefusedWithOneLineAndNothingElseChanges) {
  const fs::path path = dir_ / "broken.rpl";
  WriteBytes(path, {'P', 'L', 'M', 'R', 'E', 'P', 'L', 'Y', 1, 0, 0, 0, 9, 9, 9, 9, 9, 9});
  TForm1& form = Start();
  EXPECT_EQ(form.StartReplay(path.string()), "it is damaged (its check value does not match)");
  EXPECT_EQ(form.Frame.ScreenState, ScreenTitle);
  EXPECT_EQ(form.StartReplay((dir_ / "missing.rpl").string()),
            "it cannot be opened: No such file or directory");
}

TEST_F(ReplayTest, OnlyTheNewestRecordedReplaysAreKeptAndAPlayersOwnFilesStay) {
  FlowForm& form = StartNormalGame();
  form.Replays.KeptReplays = 2;
  fs::create_directories(dir_ / "replay");
  std::ofstream(dir_ / "replay" / "my-notes.txt") << "mine";
  std::ofstream(dir_ / "replay" / "from-a-friend.rpl") << "theirs";
  fs::last_write_time(dir_ / "replay" / "from-a-friend.rpl",
                      fs::file_time_type::clock::now() - std::chrono::hours(24));
  std::vector<std::string> written;
  for (int32_t play = 0; play < 3; ++play) {
    if (play > 0) Click(120, 60);  // the theme again, from the theme select
    ASSERT_EQ(form.Frame.ScreenState, ScreenStageStart);
    Serve(form);
    Frames(5);
    Escape();
    ASSERT_EQ(form.Frame.ScreenState, ScreenPause);
    Click(100, 116);  // "EndGame": back to the theme select
    Frame();
    ASSERT_EQ(form.Replays.Mode(), ReplayMode::Off);
    written.push_back(fs::path(form.Replays.LastWritten()).filename().string());
  }
  std::vector<std::string> left = ListedReplays();
  std::sort(left.begin(), left.end());
  std::vector<std::string> newest = {"from-a-friend.rpl", written[1], written[2]};
  std::sort(newest.begin(), newest.end());
  EXPECT_EQ(left, newest);
  EXPECT_NE(written[1], written[2]);
  EXPECT_TRUE(fs::exists(dir_ / "replay" / "my-notes.txt"));
  EXPECT_EQ(ReadFile(dir_ / "replay" / "from-a-friend.rpl"), "theirs");
}

// The replays kept with the tests, each with the ending it was recorded with pinned here too,
// so that recording them afresh cannot quietly accept a change.
struct KeptReplay {
  const char* file;
  bool options;
  int32_t limit;
  int32_t score, elapsedMs, maxHit;
  bool stageSelect = false;
};

void PrintTo(const KeptReplay& c, std::ostream* os) {
  *os << c.file;
}

class KeptReplayTest : public ReplayTest, public ::testing::WithParamInterface<KeptReplay> {};

TEST_P(KeptReplayTest, StillEndsAsRecorded) {
  const KeptReplay& c = GetParam();
  const fs::path kept = fs::path(PELMORA_REPLAY_DATA_DIR) / c.file;
  if (std::getenv("PELMORA_UPDATE_REPLAYS")) {
    WriteBytes(kept, PlayStage(c.options, c.limit, c.stageSelect).bytes);
    TearDown();
    SetUp();
  }
  const std::vector<uint8_t> bytes = ReadBytes(kept);
  ASSERT_FALSE(bytes.empty()) << kept;
  const Replay replay = DecodeReplay(bytes.data(), bytes.size());
  EXPECT_EQ(replay.Outcome.Score, c.score);
  EXPECT_EQ(replay.Outcome.ElapsedMs, c.elapsedMs);
  EXPECT_EQ(replay.Outcome.MaxHit, c.maxHit);
  const Playback back = PlayBack(bytes);
  ASSERT_TRUE(back.ended);
  EXPECT_TRUE(back.report.Matches)
      << "replayed: score " << back.report.Replayed.Score << ", time "
      << back.report.Replayed.ElapsedMs << ", max hits " << back.report.Replayed.MaxHit;
  EXPECT_EQ(back.frames.size(), replay.FrameCount);
}

// The language is the watcher's own: the help lines it shows change nothing of the play.
TEST_P(KeptReplayTest, EndsAsRecordedInEitherLanguage) {
  const std::vector<uint8_t> bytes = ReadBytes(fs::path(PELMORA_REPLAY_DATA_DIR) / GetParam().file);
  for (const char* language : {"ja", "en"}) {
    SCOPED_TRACE(language);
    const Playback back = PlayBack(bytes, [this, language] {
      std::ofstream(dir_ / "pelmora.ini") << "[Other]\nLanguage=" << language << "\n";
    });
    ASSERT_TRUE(back.ended);
    EXPECT_TRUE(back.report.Matches);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kept, KeptReplayTest,
    ::testing::Values(KeptReplay{"cleared.rpl", false, 5000, 500, 5250, 3},
                      KeptReplay{"options-given-up.rpl", true, 600, 450, 10016, 3},
                      KeptReplay{"stage-select.rpl", false, 5000, 500, 5583, 3, true}),
    [](const auto& info) {
      std::string name = info.param.file;
      name = name.substr(0, name.find('.'));
      for (char& ch : name)
        if (ch == '-') ch = '_';
      return name;
    });

}  // namespace
}  // namespace pelmora::testing
