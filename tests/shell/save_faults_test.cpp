// Saves that fail the way disks and folders fail, for each file the game writes while it
// runs: the settings (leaving the option screen), a theme's records (OK on the name entry)
// and a screenshot (P). Whatever the fault, the file already there stays byte for byte, no
// temporary file is left, one line says what and why, the game goes on, and the same save
// goes through once the fault is gone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#include "flow/records.h"
#include "flow_rig.h"
#include "platform/app/atomic_file.h"

namespace pelmora::testing {
namespace {

namespace fs = std::filesystem;

enum class SaveKind { Settings, Records, Screenshot };

struct KindCase {
  const char* name;
  SaveKind kind;
};

// A fault of the file layer (`step` failing with `error`), or, with realFolder, the folder
// the file goes into made read-only for real (which does not stop root).
struct FaultCase {
  const char* name;
  platform::AtomicWriteStep step;
  int error;
  bool realFolder = false;
};

// The files beside the saved one, without the logs (a failure may start one).
std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename();
    if (name != "vexa.debug" && name != "murio.debug") names.insert(name);
  }
  return names;
}

class SaveFaultTest : public FlowRig,
                      public ::testing::WithParamInterface<std::tuple<KindCase, FaultCase>> {
 protected:
  void TearDown() override {
    platform::ClearAtomicWriteFault();
    if (lockedFolder_) fs::permissions(*lockedFolder_, fs::perms::owner_all);
    FlowRig::TearDown();
  }

  // Up to the moment before the save: returns the file the save replaces (or would make).
  fs::path Prepare(SaveKind kind) {
    switch (kind) {
      case SaveKind::Settings:
        form_ = &StartFlow();
        Frame();
        Click(120, 162);  // "Option"
        EXPECT_EQ(form_->Frame.ScreenState, ScreenOption);
        Click(100, 74);  // Slider 50 -> 55
        return dir_ / "pelmora.ini";
      case SaveKind::Records:
        form_ = &StartStageSelectGame();
        Serve(*form_);
        ClearStage(*form_);
        Click(160, 120);
        EXPECT_EQ(form_->Frame.ScreenState, ScreenNameEntry);
        Frame();
        Click(32 + 16 * 7 + 3, 88 + 16 * 3 + 3);  // "W" on the character grid
        return dir_ / "record" / "quick.urd";
      case SaveKind::Screenshot:
        form_ = &StartFlow();
        Frame();
        WriteTestFile(dir_ / "snap0.bmp", "an earlier screenshot");
        return dir_ / "snap1.bmp";
    }
    return {};
  }

  void Save(SaveKind kind) {
    switch (kind) {
      case SaveKind::Settings:
        Escape();
        break;
      case SaveKind::Records:
        Click(250, 186);  // "OK"
        break;
      case SaveKind::Screenshot:
        system_->PushKey('P');
        app_->ProcessMessages();
        break;
    }
  }

  // The one line a failed save of `file` says, on stderr.
  std::string FailureLine(SaveKind kind, const std::string& file, const std::string& why,
                          uint32_t vexaLine) {
    switch (kind) {
      case SaveKind::Settings:
        return "pelmora: cannot write the settings file \"" + file + "\": " + why + "\n";
      case SaveKind::Records:
        return "pelmora: cannot write the records file \"" + file + "\": " + why + "\n";
      case SaveKind::Screenshot:
        return "pelmora: " +
               platform::DebugLog::FormatLine(vexaLine,
                                              "ファイル" + file + "を作れません: " + why) +
               "\n";
    }
    return {};
  }
  // The file a screenshot's line names: a temporary file of this process in the folder.
  static std::string ShotInLine(const std::string& line, const fs::path& folder) {
    const size_t from = line.find("ファイル");
    const size_t to = line.find("を作れません");
    if (from == std::string::npos || to == std::string::npos) return "(no file in the line)";
    const fs::path named =
        line.substr(from + std::strlen("ファイル"), to - from - std::strlen("ファイル"));
    int64_t pid = 0;
    EXPECT_EQ(named.parent_path(), folder);
    EXPECT_TRUE(platform::ParseTemporaryFileName(named.filename(), &pid)) << named;
    EXPECT_EQ(pid, ::getpid());
    return named.string();
  }
  FlowForm* form_ = nullptr;
  std::optional<fs::path> lockedFolder_;
};

TEST_P(SaveFaultTest, KeepsTheOldFileSaysWhyOnceAndTheGameGoesOn) {
  const auto& [kindCase, fault] = GetParam();
  const SaveKind kind = kindCase.kind;
  if (fault.realFolder && ::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";

  const fs::path file = Prepare(kind);
  const fs::path folder = file.parent_path();
  const bool existed = fs::exists(file);
  ASSERT_EQ(existed, kind != SaveKind::Screenshot);
  const std::string before = existed ? ReadFile(file) : "";
  const std::string earlierShot = ReadFile(dir_ / "snap0.bmp");
  const std::set<std::string> listing = Listing(folder);
  const std::string vexaLog = ReadFile(dir_ / "vexa.debug");
  const std::string murioLog = ReadFile(dir_ / "murio.debug");
  const std::string why = std::strerror(fault.realFolder ? EACCES : fault.error);
  const uint32_t vexaLine = display::VexaLog().LineCount() + 1;  // the screenshot's, if any

  if (fault.realFolder) {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    lockedFolder_ = folder;
  } else {
    platform::InjectAtomicWriteFault(fault.step, fault.error);
  }
  ::testing::internal::CaptureStderr();
  Save(kind);
  const std::string err = ::testing::internal::GetCapturedStderr();
  // A screenshot is written under a temporary name of the game's own before it takes its
  // number, and the line names the file that could not be written: that temporary one.
  const std::string shown = kind == SaveKind::Screenshot ? ShotInLine(err, folder) : file.string();
  const std::string expected = FailureLine(kind, shown, why, vexaLine);
  const std::string expectedLogLine =
      kind == SaveKind::Screenshot ? expected.substr(std::strlen("pelmora: ")) : "";

  // The display layer's line is in its log as well; the game's own lines only on stderr. A
  // game folder that cannot be written cannot take a new log either: the log says so.
  std::string logLine = expectedLogLine;
  if (!logLine.empty()) logLine.replace(logLine.size() - 1, 1, "\r\n");
  const bool logLocked = fault.realFolder && folder == dir_ && vexaLog.empty() && !logLine.empty();
  if (logLocked) {
    EXPECT_EQ(err, expected + "pelmora: " + (dir_ / "vexa.debug").string() +
                       " cannot be opened (Permission denied)\n");
    EXPECT_FALSE(fs::exists(dir_ / "vexa.debug"));
  } else {
    EXPECT_EQ(err, expected);
    EXPECT_EQ(ReadFile(dir_ / "vexa.debug"), vexaLog + logLine);
  }
  EXPECT_EQ(ReadFile(dir_ / "murio.debug"), murioLog);
  EXPECT_EQ(fs::exists(file), existed);
  if (existed) {
    EXPECT_EQ(ReadFile(file), before);
  }
  EXPECT_EQ(ReadFile(dir_ / "snap0.bmp"), earlierShot);
  EXPECT_EQ(Listing(folder), listing);

  // The game goes on where the save would have taken it.
  Frames(3);
  EXPECT_FALSE(app_->Terminated());
  const uint8_t screen = kind == SaveKind::Records ? ScreenRetry : ScreenTitle;
  EXPECT_EQ(form_->Frame.ScreenState, screen);

  // Once the fault is gone the same save goes through.
  platform::ClearAtomicWriteFault();
  if (lockedFolder_) fs::permissions(*lockedFolder_, fs::perms::owner_all);
  ::testing::internal::CaptureStderr();
  switch (kind) {
    case SaveKind::Settings:
      Click(120, 162);
      ASSERT_EQ(form_->Frame.ScreenState, ScreenOption);
      Save(kind);
      EXPECT_NE(ReadFile(file).find("Slider=55"), std::string::npos);
      break;
    case SaveKind::Records: {
      // The record waited in memory for the next save of this theme.
      SaveRecords(form_->Startup.AppDir, "quick", form_->Records);
      RecordsImage disk = InitialRecordsImage();
      EXPECT_TRUE(LoadRecords(form_->Startup.AppDir, "quick", disk));
      EXPECT_EQ(RecordNameText(disk.StageScoreTable[0].Name), "WBCDEFGH");
      break;
    }
    case SaveKind::Screenshot:
      Save(kind);
      EXPECT_EQ(ReadFile(file).substr(0, 2), "BM");
      break;
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  std::set<std::string> after = listing;
  after.insert(file.filename());
  EXPECT_EQ(Listing(folder), after);
}

INSTANTIATE_TEST_SUITE_P(
    KindsAndFaults, SaveFaultTest,
    ::testing::Combine(
        ::testing::Values(KindCase{"Settings", SaveKind::Settings},
                          KindCase{"Records", SaveKind::Records},
                          KindCase{"Screenshot", SaveKind::Screenshot}),
        ::testing::Values(
            FaultCase{"ReadOnlyFolder", platform::AtomicWriteStep::Open, EACCES, true},
            FaultCase{"FolderRefused", platform::AtomicWriteStep::Open, EACCES},
            FaultCase{"ReadOnlyFileSystem", platform::AtomicWriteStep::Open, EROFS},
            FaultCase{"DiskFullWhileWriting", platform::AtomicWriteStep::Write, ENOSPC},
            FaultCase{"DiskFullAtFlush", platform::AtomicWriteStep::Sync, ENOSPC},
            FaultCase{"InputOutputErrorAtClose", platform::AtomicWriteStep::Close, EIO},
            FaultCase{"RenameOnReadOnlyFileSystem", platform::AtomicWriteStep::Rename, EROFS})),
    [](const ::testing::TestParamInfo<std::tuple<KindCase, FaultCase>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace pelmora::testing
