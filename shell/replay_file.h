// A replay: one play of a stage, kept as the state the stage started from and the input the
// frames consumed, so that running the same frames again from that state with that input shows
// the same pictures and ends with the same result. The random draws of play come from the
// seeds in the start state, so they repeat by themselves. The file's layout is described in
// docs/replay-format.md; this is its one reader and writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "flow/game_flow.h"
#include "game/input_state.h"
#include "game/play_state.h"
#include "shell/game_settings.h"

namespace pelmora {

constexpr uint16_t kReplayVersion = 1;
// What a replay file is called: <theme>-stage<NN>-<date>-<time>.rpl in the replay folder.
inline constexpr const char* kReplayFolder = "replay/";
inline constexpr const char* kReplayExtension = ".rpl";

// A file that is not a replay this game can play: damaged, cut short, made by another version,
// or holding a state that play could never reach. The message says which.
class EReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The input state the form's handlers leave behind (the tech keys act on play directly and are
// kept apart, as events).
struct ReplayInput {
  PixelPoint MousePos;
  bool LeftButtonDown = false;
  bool RightButtonDown = false;
  bool EscapeRequested = false;
  bool DebugOverlay = false;
  int32_t ClickHoldFrames = 0;

  bool operator==(const ReplayInput& o) const {
    return MousePos.x == o.MousePos.x && MousePos.y == o.MousePos.y &&
           LeftButtonDown == o.LeftButtonDown && RightButtonDown == o.RightButtonDown &&
           EscapeRequested == o.EscapeRequested && DebugOverlay == o.DebugOverlay &&
           ClickHoldFrames == o.ClickHoldFrames;
  }
  bool operator!=(const ReplayInput& o) const { return !(*this == o); }
};

ReplayInput CaptureInput(const InputState& input);
void ApplyInput(const ReplayInput& from, InputState& input);

// What the window's messages changed at one moment of a frame.
struct ReplayEvent {
  uint32_t Frame = 0;  // frames since the replay's first
  // 0: the messages handled since the frame before; n: the n-th time this frame let the
  // pending messages through (the collision loops do, and so do a few other steps).
  uint32_t Point = 0;
  ReplayInput Input;              // the input as those messages left it
  std::vector<uint8_t> TechKeys;  // tech keys (0..6) pressed meanwhile, in order
};

// A stage record as the play screens compare against and show it.
struct ReplayStageRecord {
  int32_t Score = 0;
  int32_t MaxHit = 0;
  int32_t TimeMs = 0;
};

// Everything the frames of a stage read that is not given by the input.
struct ReplayStart {
  std::string Theme;        // the theme's file name without ".pth", for the player
  std::string WallPicture;  // the back-wall picture shown (a name in wall/), empty for none
  PlayState Play;
  GameFlow Flow;
  uint8_t ScreenState = 0;
  uint8_t PauseReturnScreen = 0;
  int32_t ScreenFrame = 0;
  int32_t PulseCounter = 0;
  int32_t BackdropScroll = 0;
  int32_t OptionPage = 0;
  bool NewScoreRecord = false;
  bool NewTimeRecord = false;
  ReplayInput Input;
  uint32_t RandSeed = 0;  // the program's own random numbers (a random wall, random music)
  int32_t NormalBestScore = 0;
  ReplayStageRecord ScoreRecord;  // the stage's best score and best time as they stood
  ReplayStageRecord TimeRecord;
  int32_t LastStage = 0;  // the theme's last stage, 0..15
  GameSettings Settings;  // every setting but the player's name
};

// How the play ended, to check a replay against.
struct ReplayOutcome {
  int32_t Score = 0;
  int32_t ElapsedMs = 0;
  int32_t MaxHit = 0;
  int32_t BlocksBroken = 0;
  int32_t BlocksLeft = 0;
  int32_t Lives = 0;
  uint8_t ScreenState = 0;   // the screen the play went on to
  uint32_t StateDigest = 0;  // of the whole state of play at the end

  bool operator==(const ReplayOutcome& o) const {
    return Score == o.Score && ElapsedMs == o.ElapsedMs && MaxHit == o.MaxHit &&
           BlocksBroken == o.BlocksBroken && BlocksLeft == o.BlocksLeft && Lives == o.Lives &&
           ScreenState == o.ScreenState && StateDigest == o.StateDigest;
  }
  bool operator!=(const ReplayOutcome& o) const { return !(*this == o); }
};

struct Replay {
  ReplayStart Start;
  uint32_t FrameCount = 0;
  std::vector<ReplayEvent> Events;  // in frame and point order
  ReplayOutcome Outcome;
};

// A digest of every field of the state of play (FNV-1a over its fields).
uint32_t DigestPlayState(const PlayState& play);
ReplayOutcome OutcomeOf(const PlayState& play, const GameFlow& flow, uint8_t screenState);

// The check value closing a replay file: FNV-1a of every byte before it.
uint32_t ReplayCheckValue(const uint8_t* data, size_t size);

std::vector<uint8_t> EncodeReplay(const Replay& replay);
// Throws EReplayError when the bytes are not a whole replay of this version, or when a value of
// its start state lies outside what play can reach.
Replay DecodeReplay(const uint8_t* data, size_t size);
// The file read whole and decoded; EReplayError names the file.
Replay ReadReplayFile(const std::string& path);

}  // namespace pelmora
