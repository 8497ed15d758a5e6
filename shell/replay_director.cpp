#include "shell/replay_director.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <regex>
#include <system_error>
#include <utility>

#include "platform/app/atomic_file.h"
#include "platform/app/file_list.h"
#include "platform/app/printable.h"
#include "platform/app/warning.h"
#include "platform/app/write_gate.h"
#include "shell/screen_state.h"

namespace pelmora {

namespace {

// <theme>-stage<NN>-<yyyymmdd>-<hhmmss>.rpl, local time, as the n-th try: the first as it is,
// then -2, -3, ... up to -999. The theme's part is cut so the name fits a folder's limit of
// 255 bytes however long the theme's own name is (the replay keeps it whole inside).
std::string ReplayPath(const std::string& folder, const std::string& theme, int32_t stage,
                       const std::string& when, int32_t n) {
  if (n >= 999) return "";
  char stagePart[24];
  std::snprintf(stagePart, sizeof stagePart, "-stage%02d-", static_cast<int>(stage + 1));
  const std::string tail =
      std::string(stagePart) + when + (n > 0 ? "-" + std::to_string(n + 1) : "") + kReplayExtension;
  std::string name = theme.empty() ? "replay" : theme;
  constexpr size_t kNameMax = 255;
  if (name.size() + tail.size() > kNameMax) name.resize(kNameMax - tail.size());
  return folder + name + tail;
}

std::string Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char when[32];
  std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &local);
  return when;
}

// A name ReplayPath makes; a replay the player named (or brought) is never removed.
bool IsRecordedReplayName(const std::string& name) {
  static const std::regex pattern(R"(^.+-stage[0-9]{2}-[0-9]{8}-[0-9]{6}(-[0-9]+)?\.rpl$)");
  return std::regex_match(name, pattern);
}

// The oldest recorded replays beyond the newest `kept` go.
void PruneReplays(const std::string& folder, size_t kept) {
  namespace fs = std::filesystem;
  if (!platform::WritesOpen()) return;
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

void NotKept(const std::string& why) {
  platform::Warn("replay not kept: " + why);
}

}  // namespace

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

bool ReplayDirector::FrameStart(ReplayHost& host) {
  switch (mode_) {
    case ReplayMode::Off:
      if (!InStagePlay(host.CurrentScreen())) declined_ = false;
      if (!watching_ && !declined_ && host.CurrentScreen() == ScreenStageStart &&
          host.RecordsStagePlay())
        Begin(host);
      if (mode_ != ReplayMode::Recording) return true;
      break;
    case ReplayMode::Recording:
      if (!InStagePlay(host.CurrentScreen())) {
        Finish();
        return true;
      }
      if (frame_ >= kMaxReplayFrames) {
        NotKept("the stage was played for more than four hours");
        mode_ = ReplayMode::Off;
        declined_ = true;
        current_ = Replay{};
        return true;
      }
      break;
    case ReplayMode::Playing:
      // Input never reaches a screen beyond the stage, and the recording's frames are all.
      if (frame_ >= current_.FrameCount || !InStagePlay(host.CurrentScreen())) {
        EndPlayback(host, true);
        return false;
      }
      break;
    case ReplayMode::CutShort:
      return true;
  }
  // The messages handled since the frame before.
  point_ = 0;
  Moment(host);
  return true;
}

void ReplayDirector::Moment(ReplayHost& host) {
  if (mode_ == ReplayMode::Recording) {
    const ReplayInput now = host.InputNow();
    if (now != before_ || !keys_.empty() || dirty_) {
      current_.Events.push_back(ReplayEvent{frame_, point_, now, std::move(keys_)});
      keys_.clear();
      dirty_ = false;
    }
    return;
  }
  if (mode_ != ReplayMode::Playing) return;
  const std::vector<ReplayEvent>& events = current_.Events;
  // Events of moments this run did not reach (it went another way) are passed over.
  while (nextEvent_ < events.size() &&
         (events[nextEvent_].Frame < frame_ ||
          (events[nextEvent_].Frame == frame_ && events[nextEvent_].Point < point_)))
    ++nextEvent_;
  while (nextEvent_ < events.size() && events[nextEvent_].Frame == frame_ &&
         events[nextEvent_].Point == point_) {
    const ReplayEvent& e = events[nextEvent_++];
    host.LayDownInput(e.Input, e.TechKeys);
  }
}

void ReplayDirector::FrameEnd(ReplayHost& host) {
  if (mode_ == ReplayMode::Recording) {
    if (host.ProgramEnding()) {
      // The program was asked to end during this frame, and its rules may have stopped
      // half-way: the recording keeps the frames before it (Finish drops this one's input),
      // which play back as they ran.
      mode_ = ReplayMode::CutShort;
      return;
    }
    before_ = host.InputNow();
    current_.Outcome = host.OutcomeNow();
    ++frame_;
  } else if (mode_ == ReplayMode::Playing) {
    ++frame_;
  }
}

void ReplayDirector::BeforePump(ReplayHost& host) {
  if (mode_ == ReplayMode::Recording) before_ = host.InputNow();
}

void ReplayDirector::AfterPump(ReplayHost& host, bool counted) {
  if (mode_ != ReplayMode::Recording && mode_ != ReplayMode::Playing) return;
  if (!counted) {
    // Messages handled where no moment is counted (music starting, settings being saved):
    // the next counted moment keeps the whole input as it then stands.
    if (mode_ == ReplayMode::Recording && host.InputNow() != before_) dirty_ = true;
    return;
  }
  ++point_;
  Moment(host);
}

void ReplayDirector::TechKey(uint8_t tech) {
  if (mode_ == ReplayMode::Recording) keys_.push_back(tech);
}

void ReplayDirector::Begin(ReplayHost& host) {
  current_ = Replay{};
  try {
    current_.Start = host.StageStartNow();
  } catch (const EReplayError& e) {
    NotKept(e.what());
    declined_ = true;
    return;
  }
  mode_ = ReplayMode::Recording;
  frame_ = 0;
  point_ = 0;
  before_ = current_.Start.Input;
  keys_.clear();
  dirty_ = false;
}

void ReplayDirector::Finish() {
  mode_ = ReplayMode::Off;
  // Input of a frame that did not end (the program ended inside it) goes with that frame.
  std::vector<ReplayEvent>& events = current_.Events;
  while (!events.empty() && events.back().Frame >= frame_) events.pop_back();
  if (frame_ > 0) {
    // The outcome is the state the last whole frame left.
    current_.FrameCount = frame_;
    Write();
  }
  current_ = Replay{};
}

void ReplayDirector::Write() {
  const std::vector<uint8_t> bytes = EncodeReplay(current_);
  try {
    // What cannot be played back is not kept: a state outside what the reader takes.
    DecodeReplay(bytes.data(), bytes.size());
  } catch (const EReplayError& e) {
    NotKept(e.what());
    return;
  }
  if (bytes.size() > kMaxReplayBytes) {
    NotKept("it would be larger than 8 MiB");
    return;
  }
  if (!platform::WritesOpen()) return;
  if (mkdir(Folder.c_str(), 0755) != 0 && errno != EEXIST) {
    NotKept("cannot make " + Printable(Folder) + ": " + std::strerror(errno));
    return;
  }
  // The first free name is claimed in one step: two games in one folder keep both replays.
  const std::string when = Now();
  const ReplayStart& start = current_.Start;
  try {
    lastWritten_ = platform::WriteNewFileAtomically(
        [&](int32_t n) {
          return ReplayPath(Folder, start.Theme, start.Flow.CurrentStage, when, n);
        },
        bytes.data(), bytes.size());
  } catch (const platform::EFileWriteError& e) {
    NotKept(Printable(e.what()));
    return;
  }
  PruneReplays(Folder, KeptReplays);
}

void ReplayDirector::Watch(Replay replay) {
  watching_ = true;
  current_ = std::move(replay);
  mode_ = ReplayMode::Playing;
  frame_ = 0;
  point_ = 0;
  nextEvent_ = 0;
}

void ReplayDirector::Stop(ReplayHost& host) {
  if (mode_ == ReplayMode::Playing) EndPlayback(host, false);
}

void ReplayDirector::Shutdown(ReplayHost& host) {
  if (mode_ == ReplayMode::Recording || mode_ == ReplayMode::CutShort) Finish();
  Stop(host);
}

void ReplayDirector::EndPlayback(ReplayHost& host, bool completed) {
  mode_ = ReplayMode::Off;
  ReplayReport report;
  report.Completed = completed;
  report.FramesRun = frame_;
  report.FrameCount = current_.FrameCount;
  report.Theme = current_.Start.Theme;
  report.Stage = current_.Start.Flow.CurrentStage;
  report.Recorded = current_.Outcome;
  report.Replayed = host.OutcomeNow();
  report.Matches = completed && frame_ == current_.FrameCount && report.Recorded == report.Replayed;
  if (OnPlaybackEnd) OnPlaybackEnd(report);
}

}  // namespace pelmora

namespace pelmora {

namespace {

std::string DescribeOutcome(const ReplayOutcome& o) {
  return "score " + std::to_string(o.Score) + ", time " + std::to_string(o.ElapsedMs) +
         " ms, max hits " + std::to_string(o.MaxHit) + ", blocks broken " +
         std::to_string(o.BlocksBroken) + ", blocks left " + std::to_string(o.BlocksLeft) +
         ", spare balls " + std::to_string(o.Lives) + ", screen " + std::to_string(o.ScreenState) +
         ", state " + std::to_string(o.StateDigest);
}

}  // namespace

std::string ReplayVerdict(const ReplayReport& r) {
  const std::string what =
      "replay of " + Printable(r.Theme) + ", stage " + std::to_string(r.Stage + 1);
  if (!r.Completed)
    return what + " stopped after " + std::to_string(r.FramesRun) + " of " +
           std::to_string(r.FrameCount) + " frames";
  if (r.Matches)
    return what + ": " + DescribeOutcome(r.Replayed) + ", as recorded (" +
           std::to_string(r.FramesRun) + " frames)";
  return what + " ended differently after " + std::to_string(r.FramesRun) + " of " +
         std::to_string(r.FrameCount) + " frames: " + DescribeOutcome(r.Replayed) +
         "; recorded: " + DescribeOutcome(r.Recorded);
}

int ReplayExitCode(const ReplayReport& r) {
  if (!r.Completed) return 4;
  return r.Matches ? 0 : 1;
}

std::string ReplayRefusal(const std::string& path, const std::string& reason) {
  return "replay " + Printable(path) + " refused: " + Printable(reason);
}

}  // namespace pelmora
