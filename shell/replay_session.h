// The form's replay state: recording the play of a stage as it happens, or playing one back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/replay_file.h"

namespace pelmora {

// How a replay played back ended.
struct ReplayReport {
  bool Completed = false;  // every frame ran (not stopped by the player)
  bool Matches = false;    // and it ended as the recording did
  ReplayOutcome Recorded;
  ReplayOutcome Replayed;
};

// CutShort: recording ended by the program ending in the middle of a frame; nothing more is
// recorded, and the frames before that one are kept at shutdown.
enum class ReplayMode { Off, Recording, Playing, CutShort };

struct ReplaySession {
  ReplayMode Mode = ReplayMode::Off;
  // This run plays a replay: it records nothing and saves no settings.
  bool PlayedBack = false;
  // The newest replays kept in the replay folder; older ones (ours, by their name) go.
  size_t KeptReplays = 100;

  Replay Current;             // being recorded or played
  uint32_t Frame = 0;         // frames of it run so far
  uint32_t Point = 0;         // times this frame let messages through
  size_t NextEvent = 0;       // playing: the next event to apply
  ReplayInput Before;         // recording: the input before the messages now being handled
  bool Dirty = false;         // recording: messages changed input where no point is counted
  std::vector<uint8_t> Keys;  // recording: tech keys pressed since the last point
  std::string LastWritten;    // the file the last recording went to, if any
};

}  // namespace pelmora
