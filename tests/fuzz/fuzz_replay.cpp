// Feeds arbitrary bytes to the replay reader, as a damaged or edited replay/<name>.rpl would
// reach it. A file it takes must keep its meaning when written again, and its start state must
// stand up to the rules of play: a few hundred frames run from it with its input, without a crash
// or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/little_endian.h"
#include "game/play_frame.h"
#include "game/stage_layout.h"
#include "shell/replay_file.h"

namespace {

using namespace pelmora;

class QuietHost : public GameHost {
 public:
  void PlaySE(int32_t, int32_t) override {}
  bool ProcessMessages() override { return true; }
  void MovePointer(int32_t, int32_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Sealed with a fresh check value, as an edited file would be, so the fuzzing gets past it
  // to everything behind it.
  std::vector<uint8_t> bytes(data, data + size);
  if (bytes.size() >= 4)
    PutLe32(&bytes[bytes.size() - 4], ReplayCheckValue(bytes.data(), bytes.size() - 4));
  Replay replay;
  try {
    replay = DecodeReplay(bytes.data(), bytes.size());
  } catch (const EReplayError&) {
    return 0;
  }
  // The same file may be written more than one way (a run split in two, a field given again
  // unchanged); what it means must come back whole.
  const std::vector<uint8_t> canonical = EncodeReplay(replay);
  if (EncodeReplay(DecodeReplay(canonical.data(), canonical.size())) != canonical) __builtin_trap();

  // The stage comes from the watcher's theme, which may hold any bytes: here the input's own.
  std::vector<uint8_t> layout(kStageLayoutBytes);
  for (size_t i = 0; i < layout.size(); ++i) layout[i] = data[i % size];
  PlayState play = StageStartPlay(replay.Start.Play, layout.data(), replay.Start.Flow.CurrentStage);
  PlayTuning tuning;
  tuning.Friction = replay.Start.Settings.Friction;
  tuning.Slider = replay.Start.Settings.Slider;
  tuning.BallSpeed = replay.Start.Settings.BallSpeed;
  tuning.DrawNum = replay.Start.Settings.DrawNum;
  InputState input;
  int32_t fps = 0;
  ApplyInput(replay.Start.Input, input, fps);
  QuietHost host;
  int32_t screenFrame = 0;
  size_t next = 0;
  const uint32_t frames = replay.FrameCount < 300 ? replay.FrameCount : 300;
  for (uint32_t f = 0; f < frames; ++f) {
    for (; next < replay.Events.size() && replay.Events[next].Frame == f; ++next)
      ApplyInput(replay.Events[next].Input, input, fps);
    PlayFrameRules(play, tuning, input, host, replay.Start.Flow.GameMode, screenFrame);
  }
  return 0;
}
