// Replays from strangers: whatever a replay holds, watching it plays one stage of the watcher's
// own theme and leaves every file of the player's folder as it was; a replay that cannot be
// played is refused at once with its reason; a frame that runs long while watching still ends
// when the window closes or Escape is pressed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "archive/vxarc.h"
#include "display/vexa_debug.h"
#include "flow/records.h"
#include "flow/stage_set_format.h"
#include "platform/app/atomic_file.h"
#include "platform/app/write_gate.h"
#include "replay_rig.h"

namespace pelmora::testing {
namespace {

class HostileReplayTest : public ReplayRig {
 protected:
  void TearDown() override {
    platform::OpenWrites();
    ReplayRig::TearDown();
  }

  // Every file below the game folder with its bytes.
  std::map<std::string, std::string> Contents() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      if (entry.is_directory()) {
        files[fs::relative(entry.path(), dir_).string() + "/"] = "";
      } else {
        files[fs::relative(entry.path(), dir_).string()] = ReadTestFile(entry.path());
      }
    }
    return files;
  }

  // A fresh game folder with the player's own settings and records in it, the replay dropped
  // in, and the game started as `pelmora --replay` starts it: writes closed for the run.
  TForm1& StartWatching(const std::vector<uint8_t>& replay,
                        const std::function<void(const fs::path&)>& change = {}) {
    app_.reset();
    TearDown();
    SetUp();
    WriteSettings("[Control]\nSlider=100\n[Game]\nNameEntry=PLAYER\n");
    WriteBytes(dir_ / "watched.rpl", replay);
    if (change) change(dir_);
    platform::CloseWrites();
    TForm1& form = Start();
    form.OnReplayEnd = [this](const ReplayReport& r) {
      report_ = r;
      ended_ = true;
    };
    return form;
  }

  // Frames until the program ends, at most `limit`.
  void RunToTheEnd(int32_t limit = 20000) {
    for (int32_t i = 0; i < limit && !app_->Terminated(); ++i) Frame();
  }

  Replay Decoded(const std::vector<uint8_t>& bytes) {
    return DecodeReplay(bytes.data(), bytes.size());
  }

  ReplayReport report_;
  bool ended_ = false;
};

TEST_F(HostileReplayTest, WatchingPlaysOneStageAndLeavesEveryFileAsItWas) {
  // A stage-select play that clears the stage (records would be set) and a normal game given
  // up from the pause: both end where play leaves the stage.
  for (const bool stageSelect : {true, false}) {
    SCOPED_TRACE(stageSelect ? "stage select, cleared" : "normal game, given up");
    const Recording rec = PlayStage(false, stageSelect ? 5000 : 300, stageSelect);
    TForm1& form = StartWatching(rec.bytes);
    fs::create_directories(dir_ / "record");
    std::ofstream(dir_ / "record" / "quick.urd") << "the player's records";
    const auto before = Contents();
    ASSERT_EQ(form.StartReplay((dir_ / "watched.rpl").string()), "");
    RunToTheEnd();
    ASSERT_TRUE(ended_);
    EXPECT_TRUE(report_.Matches);
    EXPECT_TRUE(InStagePlay(form.Frame.ScreenState) || form.Frame.ScreenState == ScreenStageClear ||
                form.Frame.ScreenState == ScreenThemeSelect ||
                form.Frame.ScreenState == ScreenTitle ||
                form.Frame.ScreenState == ScreenStageSelect)
        << int(form.Frame.ScreenState);
    EXPECT_EQ(form.Settings.NameEntry, "PLAYER  ");
    app_.reset();
    EXPECT_EQ(Contents(), before);
    TearDown();
    SetUp();
  }
}

TEST_F(HostileReplayTest, AReplayOfAThemeThatIsNotHereOrNotTheSameIsRefused) {
  const Recording rec = PlayStage(false, 100);
  Replay beyond = Decoded(rec.bytes);
  beyond.Start.Flow.CurrentStage = 15;  // the test theme has three stages
  Replay renamed = Decoded(rec.bytes);
  renamed.Start.Theme = "elsewhere";
  struct Row {
    const char* name;
    std::vector<uint8_t> bytes;
    std::function<void(const fs::path&)> change;
    const char* reason;
  };
  const std::vector<Row> rows = {
      {"a theme the watcher does not have",
       EncodeReplay(renamed),
       {},
       "its theme elsewhere is not in stage/"},
      {"the theme changed since", rec.bytes,
       [](const fs::path& dir) {
         std::vector<uint8_t> stageSet(kStageSetSize, 0);
         stageSet[kLastStageOffset] = 2;
         stageSet[kStagesOffset] = 1;  // one block
         const auto archive = vxa::BuildArchive({{"pelmorastg.pss", stageSet}}, true);
         WriteBytes(dir / "stage" / "quick.pth", archive);
       },
       "its theme quick here is not the one it was played on"},
      {"a stage the theme does not have",
       EncodeReplay(beyond),
       {},
       "its stage is not in the theme quick"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TForm1& form = StartWatching(row.bytes, row.change);
    const auto before = Contents();
    EXPECT_EQ(form.StartReplay((dir_ / "watched.rpl").string()), row.reason);
    EXPECT_EQ(form.Frame.ScreenState, ScreenTitle);
    app_.reset();
    EXPECT_EQ(Contents(), before);
  }
}

TEST_F(HostileReplayTest, WhatIsNotAReplayFileIsRefusedAtOnce) {
  TForm1& form = Start();
  const fs::path fifo = dir_ / "pipe.rpl";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path large = dir_ / "large.rpl";
  { std::ofstream(large) << ""; }
  fs::resize_file(large, kMaxReplayBytes + 1);  // sparse
  fs::create_directories(dir_ / "folder.rpl");
  struct Row {
    std::string path;
    std::string reason;
  };
  for (const Row& row : std::vector<Row>{
           {"/dev/zero", "it is a device, not a regular file"},
           {fifo.string(), "it is a FIFO, not a regular file"},
           {(dir_ / "folder.rpl").string(), "it is a folder, not a regular file"},
           {large.string(), "it is larger than a replay can be (8 MiB)"},
       }) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(form.StartReplay(row.path), row.reason);
  }
  EXPECT_EQ(form.Frame.ScreenState, ScreenTitle);
}

TEST_F(HostileReplayTest, ALongFrameWhileWatchingEndsOnTheCloseButtonAndOnEscape) {
  const Recording rec = PlayStage(false, 100);
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "close");
    ended_ = false;
    TForm1& form = StartWatching(rec.bytes);
    ASSERT_EQ(form.StartReplay((dir_ / "watched.rpl").string()), "");
    for (int32_t i = 0; i < 400 && form.Frame.ScreenState != ScreenPlay; ++i) Frame();
    ASSERT_EQ(form.Frame.ScreenState, ScreenPlay);
    int64_t pumps = 0;
    form.InsidePlayFrame = [&form, &pumps] {
      while (pumps < 10'000'000 && form.ProcessMessages()) ++pumps;
    };
    if (escape)
      system_->PushKey(27);
    else
      system_->PushClose();
    Frame();
    EXPECT_LT(pumps, 10);
    EXPECT_TRUE(app_->Terminated());
    app_.reset();  // the close reaches the end of the playback at shutdown
    ASSERT_TRUE(ended_);
    EXPECT_FALSE(report_.Completed);
    EXPECT_EQ(ReplayExitCode(report_), 4);
    EXPECT_NE(ReplayVerdict(report_).find(" stopped after "), std::string::npos);
    TearDown();
    SetUp();
  }
}

TEST_F(HostileReplayTest, AStageStartedWithTheBackdropAtEightyIsKeptAndPlaysBack) {
  FlowForm& form = StartNormalGame();
  form.Menu.BackdropScroll = 80;  // where the menus' frames leave it
  Serve(form);
  Frames(20);
  Escape();
  Click(100, 116);  // "EndGame"
  Frame();
  ASSERT_FALSE(form.Replays.LastWritten().empty());
  const Playback back = PlayBack(ReadBytes(form.Replays.LastWritten()));
  ASSERT_TRUE(back.ended);
  EXPECT_TRUE(back.report.Matches);
}

TEST_F(HostileReplayTest, WhileAReplayPlaysTheGameWritesNothingButTheScreenshotsAskedFor) {
  const Recording rec = PlayStage(false, 100);
  TForm1& form = StartWatching(rec.bytes);
  ASSERT_EQ(form.StartReplay((dir_ / "watched.rpl").string()), "");
  Frames(5);
  const auto before = Contents();
  // Every way the game writes of its own accord, tried in the middle of the playback.
  EXPECT_THROW(platform::WriteFileAtomically((dir_ / "pelmora.ini").string(), "x", 1),
               platform::EFileWriteError);
  RecordsImage records = InitialRecordsImage();
  EXPECT_ANY_THROW(SaveRecords(dir_.string() + "/", "quick", records));
  ::testing::internal::CaptureStderr();
  display::VexaLog().Write("a line while watching");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("a line while watching"), std::string::npos);
  EXPECT_EQ(Contents(), before);
  // P is the watcher's own: the picture is saved.
  system_->PushKey('P');
  app_->ProcessMessages();
  EXPECT_TRUE(fs::exists(dir_ / "snap0.bmp"));
  EXPECT_EQ(Contents().size(), before.size() + 1);
}

TEST(ReplayVerdictTest, EachEndingHasItsLineAndExitCodeAndNamesFromFilesAreEscaped) {
  ReplayReport r;
  r.Theme = "evil\x1b]0;owned\x07\x1b[2J";
  r.Stage = 2;
  r.FrameCount = 100;
  r.FramesRun = 100;
  r.Completed = true;
  r.Matches = true;
  EXPECT_EQ(ReplayExitCode(r), 0);
  const std::string line = ReplayVerdict(r);
  EXPECT_EQ(line.rfind("replay of evil\\x1b]0;owned\\x07\\x1b[2J, stage 3: score 0", 0), 0u)
      << line;
  EXPECT_NE(line.find(", as recorded (100 frames)"), std::string::npos);
  for (const char c : line) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
  r.Matches = false;
  EXPECT_EQ(ReplayExitCode(r), 1);
  EXPECT_NE(ReplayVerdict(r).find(" ended differently after 100 of 100 frames: "),
            std::string::npos);
  r.Completed = false;
  r.FramesRun = 40;
  EXPECT_EQ(ReplayExitCode(r), 4);
  EXPECT_EQ(ReplayVerdict(r),
            "replay of evil\\x1b]0;owned\\x07\\x1b[2J, stage 3 stopped after 40 of 100 frames");
  EXPECT_EQ(ReplayRefusal("/tmp/a\nb.rpl", "it is not a regular file"),
            "replay /tmp/a\\x0ab.rpl refused: it is not a regular file");
}

}  // namespace
}  // namespace pelmora::testing
