// Replays: one director owns recording a stage as it is played and playing a recording back.
// Every play of a stage, from its start screen until play leaves the stage (cleared, lost,
// given up), is recorded into replay/: the state it started from and the input the frames
// found, each change tied to the frame and to the moment in it that let the window's messages
// through. Played back, the same frames run from the same state with that input laid down at
// the same moments, so they show the same pictures and end the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/replay_file.h"

namespace pelmora {

// How a replay played back ended.
struct ReplayReport {
  bool Completed = false;  // it ran until its stage ended (not stopped by the player)
  bool Matches = false;    // and it ended as the recording did
  uint32_t FramesRun = 0;
  uint32_t FrameCount = 0;
  std::string Theme;
  int32_t Stage = 0;  // 0-based
  ReplayOutcome Recorded;
  ReplayOutcome Replayed;
};

// What the director needs of the game.
class ReplayHost {
 public:
  virtual ~ReplayHost() = default;
  virtual uint8_t CurrentScreen() const = 0;
  // The input as the window's messages have left it, with the frame rate measured.
  virtual ReplayInput InputNow() const = 0;
  // A recorded moment: its input laid down and its tech keys pressed.
  virtual void LayDownInput(const ReplayInput& input, const std::vector<uint8_t>& techKeys) = 0;
  virtual ReplayOutcome OutcomeNow() const = 0;
  // The start state of the stage whose start screen shows now. EReplayError when it is not
  // one a replay can start from (a value outside what a replay accepts).
  virtual ReplayStart StageStartNow() const = 0;
  virtual bool ProgramEnding() const = 0;
  // Whether a stage started now is recorded: not a test play of the theme editor.
  virtual bool RecordsStagePlay() const { return true; }
};

enum class ReplayMode {
  Off,
  Recording,
  Playing,
  // Recording ended by the program ending in the middle of a frame: nothing more is recorded,
  // and the frames before that one are kept at shutdown.
  CutShort,
};

class ReplayDirector {
 public:
  // Where recordings go (with a trailing slash) and how many of those the game named are kept.
  std::string Folder;
  size_t KeptReplays = 100;
  // Told how a playback ended, just before the program ends.
  std::function<void(const ReplayReport&)> OnPlaybackEnd;

  ReplayMode Mode() const { return mode_; }
  bool Playing() const { return mode_ == ReplayMode::Playing; }
  // This run plays a replay: it records nothing.
  bool Watching() const { return watching_; }
  uint32_t Frame() const { return frame_; }
  const std::string& LastWritten() const { return lastWritten_; }

  // The edges of every frame. FrameStart is false when the frame is not to run: a playback
  // has just ended.
  bool FrameStart(ReplayHost& host);
  void FrameEnd(ReplayHost& host);
  // Around the moments a frame lets the window's messages through; `counted` for the rules'
  // own pumps, the moments a replay is tied to.
  void BeforePump(ReplayHost& host);
  void AfterPump(ReplayHost& host, bool counted);
  // A tech key pressed while recording.
  void TechKey(uint8_t tech);

  // This run watches `replay`; the game has entered its start state. Playback begins with the
  // next frame.
  void Watch(Replay replay);
  // The player stopped the playback (or the program ends while it plays).
  void Stop(ReplayHost& host);
  // At shutdown: a recording still going is kept.
  void Shutdown(ReplayHost& host);

 private:
  void Begin(ReplayHost& host);
  void Finish();
  void Write();
  void Moment(ReplayHost& host);
  void EndPlayback(ReplayHost& host, bool completed);

  ReplayMode mode_ = ReplayMode::Off;
  bool watching_ = false;
  Replay current_;
  uint32_t frame_ = 0;         // frames of it run so far
  uint32_t point_ = 0;         // times this frame let messages through
  size_t nextEvent_ = 0;       // playing: the next event to lay down
  ReplayInput before_;         // recording: the input before the messages now being handled
  bool dirty_ = false;         // recording: messages changed input where no point is counted
  std::vector<uint8_t> keys_;  // recording: tech keys pressed since the last point
  std::string lastWritten_;    // the file the last recording went to, if any
  bool declined_ = false;      // this stage's start could not be recorded (said once)
};

// The screens a play of a stage passes through; any other ends its recording or playback.
bool InStagePlay(uint8_t screen);

}  // namespace pelmora

namespace pelmora {

// The one line a watched or verified replay ends with, and the program's exit code for it:
// "as recorded" 0, "ended differently" 1, "stopped after N of M frames" 4.
std::string ReplayVerdict(const ReplayReport& report);
int ReplayExitCode(const ReplayReport& report);
// The line for a replay that is not played, and its exit code (3).
std::string ReplayRefusal(const std::string& path, const std::string& reason);
constexpr int kReplayRefusedExit = 3;

}  // namespace pelmora
