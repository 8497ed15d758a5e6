// Replays on the whole headless game: a scripted player plays a stage (techs, extra balls with
// their random angles, a pause, the option screen in the middle of play, input arriving in the
// middle of frames), the recording is played back in a fresh game folder, and every frame and
// the ending must be the same. The replays kept in data/ must still end as recorded: a change
// to the rules of play or to the drawing shows here. PELMORA_UPDATE_REPLAYS=1 records them
// afresh (then look at why they changed before committing them).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/vexa_gen_surface.h"
#include "platform/app/file_list.h"
#include "shell/replay_file.h"
#include "tests/shell/ball_follower.h"
#include "tests/shell/flow_rig.h"

namespace pelmora::testing {
namespace {

namespace fs = std::filesystem;
using platform::MouseButton;

// The work screen's pixels, hashed.
uint64_t ScreenHash(TForm1& form) {
  display::TVexaSurface& work = *form.WorkScreen();
  video::SurfaceDesc desc;
  work.Lock(desc);
  uint64_t hash = 1469598103934665603ull;
  const auto* pixels = static_cast<const uint8_t*>(desc.pixels);
  for (uint32_t y = 0; pixels && y < desc.height; ++y)
    for (uint32_t x = 0; x < desc.width * 2; ++x) {
      hash ^= pixels[static_cast<size_t>(y) * static_cast<size_t>(desc.pitch) + x];
      hash *= 1099511628211ull;
    }
  work.Unlock();
  return hash;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

struct Recording {
  std::vector<uint8_t> bytes;    // the replay file written at the stage's end
  std::vector<uint64_t> frames;  // the work screen of every recorded frame
  ReplayOutcome outcome;
};

struct Playback {
  ReplayReport report;
  std::vector<uint64_t> frames;
  bool ended = false;
};

class ReplayTest : public FlowRig {
 protected:
  // One frame; while the form records, the picture it made is kept.
  void RecordedFrame(TForm1& form, Recording& rec) {
    Frame();
    if (form.Replays.Mode() == ReplayMode::Recording) rec.frames.push_back(ScreenHash(form));
  }

  // A click as FlowRig makes it, its frame recorded.
  void RecordedClick(TForm1& form, Recording& rec, int32_t x, int32_t y) {
    MoveMouse(x, y);
    system_->PushMouseDown(MouseButton::Left, x, y);
    app_->ProcessMessages();
    RecordedFrame(form, rec);
    system_->PushMouseUp(MouseButton::Left, x, y);
    app_->ProcessMessages();
  }
  std::vector<std::string> ListedReplays() {
    return platform::ListFiles((dir_ / "replay").string(), "*.rpl");
  }

  // Input pushed but not let in: the frame's first pump takes it, in the middle of the
  // frame's rules when the frame is one of play.
  void PushFollow(TForm1& form) {
    const PixelPoint at = form.Input.MousePos;
    system_->PushMouseMove(at.x + FollowBallStep(form), at.y);
  }
  void PushKey(uint16_t key) { system_->PushKey(key); }
  void PushButton(TForm1& form, bool down) {
    const PixelPoint at = form.Input.MousePos;
    if (down)
      system_->PushMouseDown(MouseButton::Left, at.x, at.y);
    else
      system_->PushMouseUp(MouseButton::Left, at.x, at.y);
  }

  // Plays the first stage of a normal game (or of the stage select) with a stock of every tech:
  // three balls, the wide bar, seven balls, shots and the red ball used along the way, a pause with
  // "Restart", and when `options` is set the option screen from the pause with the slide rate
  // changed. Ends when play leaves the stage, or after `limit` frames of play by giving up from the
  // pause.
  Recording PlayStage(bool options, int32_t limit, bool stageSelect = false) {
    Recording rec;
    const std::string settings = "[Control]\nSlider=300\n";
    FlowForm& form = stageSelect ? StartStageSelectGame(settings) : StartNormalGame(settings);
    form.Play.Tech.TechStock = {1, 1, 1, 1, 1, 1, 1};
    form.Random.RandSeed = 777;
    form.Play.Random.Seed = 4242;
    for (int32_t i = 0; i < 200 && form.Frame.ScreenState != ScreenServe; ++i)
      RecordedFrame(form, rec);
    EXPECT_EQ(form.Frame.ScreenState, ScreenServe);
    RecordedClick(form, rec, 110, 200);
    EXPECT_EQ(form.Frame.ScreenState, ScreenPlay);

    // Tech uses at these play frames: key, then a click with the tech selected.
    const std::vector<std::pair<int32_t, uint16_t>> uses = {{40, 'X'},  {90, 'C'},  {150, 'B'},
                                                            {220, 'N'}, {300, 'Z'}, {360, 'V'}};
    int32_t played = 0;
    bool paused = false;
    while (form.Replays.Mode() == ReplayMode::Recording && played < limit) {
      const uint8_t screen = form.Frame.ScreenState;
      if (screen == ScreenPlay) {
        ++played;
        PushFollow(form);
        for (const auto& [at, key] : uses) {
          if (played == at) PushKey(key);
          if (played == at + 2) PushButton(form, true);
          if (played == at + 3) PushButton(form, false);
        }
        if (played == 120 && !paused) {
          paused = true;
          PushKey(27);
        }
      } else if (screen == ScreenPause) {
        RecordedFrame(form, rec);
        if (options) {
          RecordedClick(form, rec, 100, 132);  // "Option"
          EXPECT_EQ(form.Frame.ScreenState, ScreenOption);
          RecordedClick(form, rec, 100, 76);  // the slide rate one step up
          RecordedClick(form, rec, 24, 228);  // "Back" to the pause
          EXPECT_EQ(form.Frame.ScreenState, ScreenPause);
          options = false;
        }
        RecordedClick(form, rec, 100, 100);  // "Restart"
        continue;
      } else if (screen == ScreenServe || screen == ScreenMiss) {
        RecordedClick(form, rec, form.Input.MousePos.x, form.Input.MousePos.y);
        continue;
      }
      RecordedFrame(form, rec);
    }
    if (form.Replays.Mode() == ReplayMode::Recording) {
      // Given up from the pause: "EndGame" leaves the stage.
      PushKey(27);
      RecordedFrame(form, rec);
      RecordedFrame(form, rec);
      EXPECT_EQ(form.Frame.ScreenState, ScreenPause);
      RecordedClick(form, rec, 100, 116);
      RecordedFrame(form, rec);
    }
    EXPECT_EQ(form.Replays.Mode(), ReplayMode::Off);
    EXPECT_FALSE(form.Replays.LastWritten().empty());
    rec.bytes = ReadBytes(form.Replays.LastWritten());
    rec.outcome = DecodeReplay(rec.bytes.data(), rec.bytes.size()).Outcome;
    return rec;
  }

  // A fresh game folder, the replay in it, played back to its end.
  Playback PlayBack(const std::vector<uint8_t>& bytes) {
    app_.reset();
    TearDown();
    SetUp();
    const fs::path path = dir_ / "replay" / "watched.rpl";
    fs::create_directories(path.parent_path());
    WriteBytes(path, bytes);
    Playback result;
    TForm1& form = Start();
    form.OnReplayEnd = [&result](const ReplayReport& r) {
      result.report = r;
      result.ended = true;
    };
    EXPECT_EQ(form.StartReplay(path.string()), "");
    for (int32_t i = 0; i < 100000 && !app_->Terminated(); ++i) {
      const uint32_t before = form.Replays.Frame();
      Frame();
      if (form.Replays.Frame() != before) result.frames.push_back(ScreenHash(form));
    }
    return result;
  }
};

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
