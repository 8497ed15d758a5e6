// One frame of ball movement and collision (bar bounce, movement, block collision, cell
// timers, lost balls) with eight balls under a full grid of hard blocks, beside a memcpy of
// one 320x240 16-bit frame (153600 bytes) to set the scale.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/ball_collision.h"
#include "game/balls.h"
#include "game/block_grid.h"
#include "game/game_host.h"
#include "game/play_state.h"

namespace {

using namespace pelmora;

class QuietHost : public GameHost {
 public:
  void PlaySE(int32_t index, int32_t x) override { sounds += index + x; }
  bool ProcessMessages() override {
    ++pumps;
    return true;
  }
  void MovePointer(int32_t x, int32_t y) override { moves += x + y; }
  int64_t sounds = 0, pumps = 0, moves = 0;
};

// Every stage cell a hard block, made too hard to break in a run so the grid stays full.
void FillWithHardBlocks(PlayState& state) {
  std::array<uint8_t, kStageLayoutBytes> layout;
  layout.fill(10);
  LayoutStage(state, layout.data(), 0);
  for (int32_t x = 0; x < kStageColumns; ++x) {
    for (int32_t y = 0; y < kStageRows; ++y) state.Field.Grid.At(x, y).Hits = 1 << 30;
  }
}

void PlaceBalls(PlayState& state) {
  static constexpr std::array<Ball, kBallCount> kStart = {{
      {11200, 21600, 150, -300},
      {3000, 17000, 320, -400},
      {6000, 15000, -250, -350},
      {9000, 19000, 400, 300},
      {12000, 16000, -400, -200},
      {15000, 18000, 180, -390},
      {18000, 14500, -330, 260},
      {4500, 20000, 275, -310},
  }};
  state.Balls.Balls = kStart;
}

void BM_BallFrame(benchmark::State& bench) {
  PlayState state;
  PlayTuning tuning;
  QuietHost host;
  FillWithHardBlocks(state);
  ResetPlay(state);
  PlaceBalls(state);
  PixelPoint mouse{160, 120};
  state.Bar.LastMouseX = mouse.x;

  for (auto _ : bench) {
    BounceBallsOnBar(state, tuning, host);
    MoveBarAndBalls(state, tuning, host, mouse);
    CollideBallsWithBlocks(state, tuning, host);
    UpdateCellTimers(state, tuning, host);
    ParkLostBalls(state);
    // A floor under the field keeps all eight balls in play: balls the bar missed go back up.
    for (Ball& ball : state.Balls.Balls) {
      if (ball.Y > 21000 && ball.VY > 0) ball.VY = -ball.VY;
    }
    benchmark::DoNotOptimize(state.Balls.Balls.data());
    benchmark::ClobberMemory();
  }
  bench.counters["pumps_per_frame"] =
      benchmark::Counter(static_cast<double>(host.pumps) / static_cast<double>(bench.iterations()));
}
BENCHMARK(BM_BallFrame)->Unit(benchmark::kNanosecond);

void BM_FrameMemcpy(benchmark::State& bench) {
  constexpr size_t kFrameBytes = 320 * 240 * 2;
  std::vector<uint8_t> from(kFrameBytes, 0x5A), to(kFrameBytes);
  for (auto _ : bench) {
    std::memcpy(to.data(), from.data(), kFrameBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) * kFrameBytes);
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
