// Replays. Every play of a stage, from its start screen until play leaves the stage (cleared,
// lost, given up), is recorded into replay/: the state it started from and the input the
// frames found, each change tied to the frame and to the moment in it that let the window's
// messages through. Played back, the same frames run from the same state with that input laid
// down at the same moments, so they show the same pictures and end the same way.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include "archive/little_endian.h"
#include "display/vexa.h"
#include "flow/stage_set_format.h"
#include "platform/app/application.h"
#include "platform/app/atomic_file.h"
#include "platform/app/file_list.h"
#include "shell/main.h"

namespace pelmora {

namespace {

// The screens a play of a stage passes through; any other ends its recording.
bool InStagePlay(uint8_t screen) {
  switch (screen) {
    case ScreenStageStart:
    case ScreenServe:
    case ScreenPlay:
    case ScreenMiss:
    case ScreenPause:
    case ScreenOption:  // from the pause: settings changed in the middle of play
      return true;
    default:
      return false;
  }
}

ReplayStageRecord ShownRecord(const StageRecord& r) {
  return ReplayStageRecord{r.Score, r.MaxHit, r.TimeMs};
}

void Restore(const ReplayStageRecord& from, StageRecord& to) {
  to.Score = from.Score;
  to.MaxHit = from.MaxHit;
  to.TimeMs = from.TimeMs;
}

// <theme>-stage<NN>-<yyyymmdd>-<hhmmss>.rpl, local time; a name already taken gets -2, -3, ...
std::string NewReplayPath(const std::string& folder, const std::string& theme, int32_t stage) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char when[32];
  std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &local);
  char stagePart[24];
  std::snprintf(stagePart, sizeof stagePart, "-stage%02d-", static_cast<int>(stage + 1));
  const std::string base = folder + (theme.empty() ? "replay" : theme) + stagePart + when;
  std::string path = base + kReplayExtension;
  for (int n = 2; platform::IsRegularFile(path) && n < 1000; ++n)
    path = base + "-" + std::to_string(n) + kReplayExtension;
  return path;
}

// A name NewReplayPath makes; a replay the player named (or brought) is never removed.
bool IsRecordedReplayName(const std::string& name) {
  static const std::regex pattern(R"(^.+-stage[0-9]{2}-[0-9]{8}-[0-9]{6}(-[0-9]+)?\.rpl$)");
  return std::regex_match(name, pattern);
}

// The oldest recorded replays beyond the newest `kept` go.
void PruneReplays(const std::string& folder, size_t kept) {
  namespace fs = std::filesystem;
  std::vector<std::pair<fs::file_time_type, std::string>> replays;
  for (const std::string& name : platform::ListFiles(folder, std::string("*") + kReplayExtension)) {
    if (!IsRecordedReplayName(name)) continue;
    std::error_code ec;
    const fs::file_time_type at = fs::last_write_time(folder + name, ec);
    if (!ec) replays.emplace_back(at, name);
  }
  if (replays.size() <= kept) return;
  std::sort(replays.begin(), replays.end());
  for (size_t i = 0; i + kept < replays.size(); ++i) {
    std::error_code ec;
    fs::remove(folder + replays[i].second, ec);
  }
}

std::string DescribeOutcome(const ReplayOutcome& o) {
  return "score " + std::to_string(o.Score) + ", time " + std::to_string(o.ElapsedMs) +
         " ms, max hits " + std::to_string(o.MaxHit) + ", blocks broken " +
         std::to_string(o.BlocksBroken) + ", blocks left " + std::to_string(o.BlocksLeft) +
         ", spare balls " + std::to_string(o.Lives) + ", screen " + std::to_string(o.ScreenState) +
         ", state " + std::to_string(o.StateDigest);
}

}  // namespace

bool TForm1::ReplayFrameStart() {
  ReplaySession& r = Replays;
  switch (r.Mode) {
    case ReplayMode::Off:
      // A replay being watched is not recorded again.
      if (!r.PlayedBack && Frame.ScreenState == ScreenStageStart) BeginRecording();
      return true;
    case ReplayMode::Recording:
      if (!InStagePlay(Frame.ScreenState)) {
        FinishRecording();
        return true;
      }
      break;
    case ReplayMode::Playing:
      if (r.Frame >= r.Current.FrameCount) {
        EndReplay(true);
        return false;
      }
      break;
    case ReplayMode::CutShort:
      return true;
  }
  // The messages handled since the frame before.
  r.Point = 0;
  ReplayMoment();
  return true;
}

void TForm1::ReplayMoment() {
  ReplaySession& r = Replays;
  if (r.Mode == ReplayMode::Recording) {
    const ReplayInput now = CaptureInput(Input);
    if (now != r.Before || !r.Keys.empty() || r.Dirty) {
      r.Current.Events.push_back(ReplayEvent{r.Frame, r.Point, now, std::move(r.Keys)});
      r.Keys.clear();
      r.Dirty = false;
    }
    return;
  }
  const std::vector<ReplayEvent>& events = r.Current.Events;
  // Events of moments this run did not reach (it went another way) are passed over.
  while (r.NextEvent < events.size() &&
         (events[r.NextEvent].Frame < r.Frame ||
          (events[r.NextEvent].Frame == r.Frame && events[r.NextEvent].Point < r.Point)))
    ++r.NextEvent;
  while (r.NextEvent < events.size() && events[r.NextEvent].Frame == r.Frame &&
         events[r.NextEvent].Point == r.Point) {
    const ReplayEvent& e = events[r.NextEvent++];
    ApplyInput(e.Input, Input);
    for (uint8_t tech : e.TechKeys) SelectTechByKey(tech);
  }
}

void TForm1::ReplayFrameEnd() {
  ReplaySession& r = Replays;
  if (r.Mode == ReplayMode::Off || r.Mode == ReplayMode::CutShort) return;
  if (r.Mode == ReplayMode::Recording) {
    if (App().Terminated()) {
      // The program was asked to end during this frame, and its rules may have stopped
      // half-way: the recording keeps the frames before it, which play back as they ran.
      std::vector<ReplayEvent>& events = r.Current.Events;
      while (!events.empty() && events.back().Frame == r.Frame) events.pop_back();
      r.Mode = ReplayMode::CutShort;
      return;
    }
    r.Before = CaptureInput(Input);
    r.Current.Outcome = OutcomeOf(Play, Flow, Frame.ScreenState);
  }
  ++r.Frame;
}

void TForm1::ReplayBeforePump() {
  if (Replays.Mode == ReplayMode::Recording) Replays.Before = CaptureInput(Input);
}

void TForm1::ReplayAfterPump(bool counted) {
  ReplaySession& r = Replays;
  if (r.Mode == ReplayMode::Off || r.Mode == ReplayMode::CutShort) return;
  if (!counted) {
    // Messages handled where no moment is counted (music starting, settings being saved):
    // the next counted moment keeps the whole input as it then stands.
    if (r.Mode == ReplayMode::Recording && CaptureInput(Input) != r.Before) r.Dirty = true;
    return;
  }
  ++r.Point;
  ReplayMoment();
}

void TForm1::BeginRecording() {
  ReplaySession& r = Replays;
  r.Current = Replay{};
  ReplayStart& s = r.Current.Start;
  if (Themes.CurrentTheme >= 0 && Themes.CurrentTheme <= Themes.LastThemeIndex)
    s.Theme = Themes.ThemeList[Themes.CurrentTheme].FileName;
  s.WallPicture = CurrentWallPicture;
  s.Play = Play;
  s.Flow = Flow;
  s.ScreenState = Frame.ScreenState;
  s.PauseReturnScreen = Frame.PauseReturnScreen;
  s.ScreenFrame = Frame.ScreenFrame;
  s.PulseCounter = Frame.PulseCounter;
  s.BackdropScroll = Menu.BackdropScroll;
  s.OptionPage = Menu.OptionPage;
  s.NewScoreRecord = StageEnd.NewScoreRecord;
  s.NewTimeRecord = StageEnd.NewTimeRecord;
  s.Input = CaptureInput(Input);
  s.RandSeed = Random.RandSeed;
  s.NormalBestScore = Records.NormalTable[0].Score;
  const size_t stage = static_cast<size_t>(std::clamp(Flow.CurrentStage, 0, kStageRecords - 1));
  s.ScoreRecord = ShownRecord(Records.StageScoreTable[stage]);
  s.TimeRecord = ShownRecord(Records.StageTimeTable[stage]);
  s.LastStage = LastStageOfTheme();
  s.Settings = Settings;
  r.Mode = ReplayMode::Recording;
  r.Frame = 0;
  r.Point = 0;
  r.Before = s.Input;
  r.Keys.clear();
  r.Dirty = false;
}

void TForm1::FinishRecording() {
  ReplaySession& r = Replays;
  r.Mode = ReplayMode::Off;
  if (r.Frame == 0) return;
  // The outcome is the state the last whole frame left.
  r.Current.FrameCount = r.Frame;
  WriteRecording();
  r.Current = Replay{};
}

void TForm1::WriteRecording() {
  ReplaySession& r = Replays;
  const std::vector<uint8_t> bytes = EncodeReplay(r.Current);
  try {
    // What cannot be played back is not kept: a state outside what the reader takes.
    DecodeReplay(bytes.data(), bytes.size());
  } catch (const EReplayError& e) {
    std::fprintf(stderr, "pelmora: replay not kept: %s\n", e.what());
    return;
  }
  const std::string folder = Startup.AppDir + kReplayFolder;
  if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "pelmora: replay not kept: cannot make %s: %s\n", folder.c_str(),
                 std::strerror(errno));
    return;
  }
  const std::string path =
      NewReplayPath(folder, r.Current.Start.Theme, r.Current.Start.Flow.CurrentStage);
  try {
    platform::WriteFileAtomically(path, bytes.data(), bytes.size());
  } catch (const platform::EFileWriteError& e) {
    std::fprintf(stderr, "pelmora: replay not kept: %s\n", e.what());
    return;
  }
  r.LastWritten = path;
  PruneReplays(folder, r.KeptReplays);
}

bool TForm1::StartReplay(const std::string& path) {
  ReplaySession& r = Replays;
  r.PlayedBack = true;
  if (r.Mode == ReplayMode::Recording) r.Mode = ReplayMode::Off;
  if (!Startup.Completed) return false;
  Replay replay;
  try {
    replay = ReadReplayFile(path);
  } catch (const EReplayError& e) {
    std::fprintf(stderr, "pelmora: %s\n", e.what());
    return false;
  }

  const ReplayStart& s = replay.Start;
  Play = s.Play;
  Flow = s.Flow;
  Frame.ScreenState = s.ScreenState;
  Frame.PauseReturnScreen = s.PauseReturnScreen;
  Frame.ScreenFrame = s.ScreenFrame;
  Frame.PulseCounter = s.PulseCounter;
  Menu.BackdropScroll = s.BackdropScroll;
  Menu.OptionPage = s.OptionPage;
  StageEnd.NewScoreRecord = s.NewScoreRecord;
  StageEnd.NewTimeRecord = s.NewTimeRecord;
  Input = InputState{};
  ApplyInput(s.Input, Input);
  Records = InitialRecordsImage();
  Records.NormalTable[0].Score = s.NormalBestScore;
  const size_t stage = static_cast<size_t>(std::clamp(Flow.CurrentStage, 0, kStageRecords - 1));
  Restore(s.ScoreRecord, Records.StageScoreTable[stage]);
  Restore(s.TimeRecord, Records.StageTimeTable[stage]);
  Themes.CurrentTheme = -1;
  Themes.StageSet = StageSetRecord{};
  PutLe32(&Themes.StageSet.Bytes[kLastStageOffset], static_cast<uint32_t>(s.LastStage));

  // The rules and the picture follow the recording's settings; how the picture reaches the
  // screen and how it sounds stay the player's.
  const GameSettings own = Settings;
  Settings = s.Settings;
  Settings.CreateVideoMemory = own.CreateVideoMemory;
  Settings.VGA = own.VGA;
  Settings.VSync = own.VSync;
  Settings.Stretch = own.Stretch;
  Settings.EnableSE = own.EnableSE;
  Settings.Channel = own.Channel;
  Settings.Volume = own.Volume;
  Settings.Pan = own.Pan;
  Settings.Priority = own.Priority;
  Settings.BGM = own.BGM;
  Settings.ShowFPS = own.ShowFPS;
  Settings.NameEntry = own.NameEntry;
  Startup.BackColorPixel = Vexa1().MakeColor(0, static_cast<uint8_t>(Settings.Red & 255),
                                             static_cast<uint8_t>(Settings.Green & 255),
                                             static_cast<uint8_t>(Settings.Blue & 255));
  LoadWallPicture(s.WallPicture);
  // The stage's music, drawn without touching the recorded random numbers.
  SelectBgm();
  Random.RandSeed = s.RandSeed;

  r.Current = std::move(replay);
  r.Mode = ReplayMode::Playing;
  r.Frame = 0;
  r.Point = 0;
  r.NextEvent = 0;
  return true;
}

void TForm1::EndReplay(bool completed) {
  ReplaySession& r = Replays;
  if (r.Mode != ReplayMode::Playing) return;
  r.Mode = ReplayMode::Off;
  ReplayReport report;
  report.Completed = completed;
  report.Recorded = r.Current.Outcome;
  report.Replayed = OutcomeOf(Play, Flow, Frame.ScreenState);
  report.Matches = completed && report.Recorded == report.Replayed;
  const std::string what = "replay of " +
                           (r.Current.Start.Theme.empty() ? "a theme" : r.Current.Start.Theme) +
                           ", stage " + std::to_string(r.Current.Start.Flow.CurrentStage + 1);
  if (!completed)
    std::printf("%s stopped after %u of %u frames\n", what.c_str(), r.Frame, r.Current.FrameCount);
  else if (report.Matches)
    std::printf("%s: %s, as recorded\n", what.c_str(), DescribeOutcome(report.Replayed).c_str());
  else
    std::printf("%s ended differently: %s; recorded: %s\n", what.c_str(),
                DescribeOutcome(report.Replayed).c_str(), DescribeOutcome(report.Recorded).c_str());
  std::fflush(stdout);
  if (OnReplayEnd) OnReplayEnd(report);
  App().Terminate();
}

}  // namespace pelmora
