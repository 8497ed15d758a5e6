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

constexpr uint16_t kReplayVersion = 2;
// The longest play a replay keeps, four hours at the game's 62 frames a second, and the
// largest file it may be; the recorder and the reader hold to the same limits.
constexpr uint32_t kMaxReplayFrames = 62u * 60u * 60u * 4u;
constexpr size_t kMaxReplayBytes = 8u << 20;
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
  // The frame rate measured over the last second: the menus' click repeat reads it, so a
  // replay keeps it as it changed and plays back the same at any speed.
  int32_t CurrentFps = 0;

  bool operator==(const ReplayInput& o) const {
    return MousePos.x == o.MousePos.x && MousePos.y == o.MousePos.y &&
           LeftButtonDown == o.LeftButtonDown && RightButtonDown == o.RightButtonDown &&
           EscapeRequested == o.EscapeRequested && DebugOverlay == o.DebugOverlay &&
           ClickHoldFrames == o.ClickHoldFrames && CurrentFps == o.CurrentFps;
  }
  bool operator!=(const ReplayInput& o) const { return !(*this == o); }
};

ReplayInput CaptureInput(const InputState& input, int32_t currentFps);
void ApplyInput(const ReplayInput& from, InputState& input, int32_t& currentFps);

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

// What a stage's start screen begins from besides its layout: the state that carries over from
// the stages before and the settings. A replay starts there and nowhere else; the blocks come
// from the stage of the watcher's own copy of the theme and the rules' tables from the game.
struct ReplayStart {
  std::string Theme;         // the theme's file name in stage/ without ".pth"
  uint32_t ThemeDigest = 0;  // of its stage set (StageSetDigest), to know it is the same
  std::string WallPicture;   // the back-wall picture shown (a name in wall/), empty for none
  // Only the fields that carry over between stages are kept (see CarriedPlayFields); the
  // rest is what laying out the stage and the serve reset make of them.
  PlayState Play;
  GameFlow Flow;  // a normal or stage-select game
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
// A digest of a theme's stage set bytes (FNV-1a).
uint32_t StageSetDigest(const uint8_t* bytes, size_t size);
// The state of play a stage starts from: `carried` for what carries over between stages,
// the stage laid out from its 192 layout bytes, then the serve reset. Recording checks that
// this gives the live state, so a replay's start is always one the game reached.
PlayState StageStartPlay(const PlayState& carried, const uint8_t* layout192, int32_t stage);
ReplayOutcome OutcomeOf(const PlayState& play, const GameFlow& flow, uint8_t screenState);

// The check value closing a replay file: FNV-1a of every byte before it.
uint32_t ReplayCheckValue(const uint8_t* data, size_t size);

std::vector<uint8_t> EncodeReplay(const Replay& replay);
// Throws EReplayError when the bytes are not a whole replay of this version, or when a value of
// its start state lies outside what play can reach.
Replay DecodeReplay(const uint8_t* data, size_t size);
// The file read whole and decoded: only a regular file (after links), at most
// kMaxReplayBytes, opened without blocking; EReplayError says what is wrong.
Replay ReadReplayFile(const std::string& path);

}  // namespace pelmora
