// Composing the busy frame of the golden pictures (tests/game_screen/busy_frame.h) in Blend
// mode: the back-colour fill, then every drawing step of the game screen (the back wall, a
// stage of every block kind with its shadows, eight balls with red afterimages, the wide bar
// with its trail, shots, the frame, the status panel, breaks of every sort, "You Got Tech !",
// the selected tech and the hit display), beside a memcpy of one 320x240 16-bit frame (153600
// bytes) to set the scale. The plain frame leaves out the effects that show only now and then.
// Each step is also timed alone.
//
// The sprite sheet comes from the build's asset archive (game/Pelmora.vxa or
// testdata/Pelmora.vxa beside the bench folder); without one a painted sheet stands in.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "blend/AlphaLib16.h"
#include "display/vexa.h"
#include "display/vexa_surface.h"
#include "draw/draw_kit.h"
#include "game/play_state.h"
#include "game/screen/game_screen.h"
#include "platform/app/application.h"
#include "platform/app/form.h"
#include "platform/app/headless/headless_window_system.h"
#include "platform/video/headless/headless_video_system.h"
#include "tests/game_screen/busy_frame.h"

namespace {

using namespace pelmora;

constexpr size_t kFrameBytes = 320 * 240 * 2;

class BenchForm : public platform::Form {
 public:
  BenchForm(platform::Application& app, video::VideoSystem& video)
      : Form(app, "Pelmora", 320, 240), Vexa1(std::make_unique<display::TVexa>(*this, video)) {
    Vexa1->AutoDisplayModeInitialize = false;
  }
  std::unique_ptr<display::TVexa> Vexa1;
};

std::string FindAssetArchive() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const std::filesystem::path build = exe.parent_path().parent_path();
  for (const char* candidate : {"game/Pelmora.vxa", "testdata/Pelmora.vxa"}) {
    if (std::filesystem::exists(build / candidate)) return (build / candidate).string();
  }
  return {};
}

// The headless display at 320x240, the game's three surfaces, the blender and a busy state.
class BusyFrame {
 public:
  // allEffects adds what a frame of play shows now and then on top: the red ball's and the
  // wide bar's afterimages, "You Got Tech !", the selected tech and the hit display.
  explicit BusyFrame(bool allEffects) : app_(std::make_unique<platform::HeadlessWindowSystem>()) {
    BenchForm& form = app_.CreateForm<BenchForm>(video_);
    form.Vexa1->ChangeDisplayMode(320, 240, 16, 0);
    display::TVexa& vexa = *form.Vexa1;
    sheet_ = display::TVexaSurface::CreateInSystemMemory(vexa, 320, 240, 0);
    work_ = display::TVexaSurface::CreateInSystemMemory(vexa, 320, 240, 0);
    wall_ = display::TVexaSurface::CreateInSystemMemory(vexa, 192, 224, 0);
    archive_ = FindAssetArchive();
    if (!archive_.empty()) {
      sheet_->LoadBMP(archive_, "pelmoranf.bmp");
    } else {
      PaintSheet();
    }
    sheet_->SetColorKey(sheet_->GetPixel(0, 0));
    blender_.DetectPixelFormat(*sheet_);
    kit_ = draw::DrawKit(sheet_.get(), work_.get(), &blender_);
    screen_ = std::make_unique<GameScreen>(kit_, wall_.get(), play_);
    SetState(allEffects);
    backColor_ = work_->MakeColor(0, 0, 0, 0);
  }
  ~BusyFrame() {
    screen_.reset();
    wall_.reset();
    work_.reset();
    sheet_.reset();
  }

  // The display timers the drawing advances, put back so that every frame is alike.
  void Rewind() {
    play_.Tech.GotTechTimer = gotTechTimer_;
    play_.Tech.SelectedTechTimer = selectedTechTimer_;
  }
  void Fill() { work_->Fill({0, 0, 320, 240}, backColor_); }
  GameScreen& Screen() { return *screen_; }
  const std::string& Archive() const { return archive_; }

 private:
  // Stripes of colour with key-coloured gaps, so keyed copies meet both.
  void PaintSheet() {
    for (int32_t y = 0; y < 240; ++y) {
      for (int32_t x = 0; x < 320; x += 8) {
        const uint32_t colour = (x + y) % 5 == 0 ? 0 : 0x1111u * ((x / 8 + y) % 15 + 1);
        sheet_->Fill({x, y, x + 8, y + 1}, colour);
      }
    }
  }

  // The golden pictures' busy frame; the plain frame leaves out what shows only now and
  // then, and has the normal bar.
  void SetState(bool allEffects) {
    testing::SetBusyFrame(play_, *screen_);
    if (!allEffects) {
      Techs& tech = play_.Tech;
      tech.RedBallTimer = 0;
      tech.WideBarTimer = 0;
      tech.GotTechTimer = 0;
      tech.SelectedTechTimer = 0;
      play_.Score.HitTimer = 0;
      play_.Bar.BarHalfWidth = 2;
    }
    gotTechTimer_ = play_.Tech.GotTechTimer;
    selectedTechTimer_ = play_.Tech.SelectedTechTimer;
  }

  video::headless::HeadlessVideoSystem video_;
  platform::Application app_;
  std::unique_ptr<display::TVexaSurface> sheet_, work_, wall_;
  blend::Talpha16 blender_;
  draw::DrawKit kit_;
  PlayState play_;
  std::unique_ptr<GameScreen> screen_;
  std::string archive_;
  uint32_t backColor_ = 0;
  int32_t gotTechTimer_ = 0;
  int32_t selectedTechTimer_ = 0;
};

// Nanoseconds of one frame-sized memcpy, measured apart for the ratio counter.
double MemcpyNanoseconds() {
  std::vector<uint8_t> from(kFrameBytes, 0x5A), to(kFrameBytes);
  constexpr int kRounds = 2000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) {
    std::memcpy(to.data(), from.data(), kFrameBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / kRounds;
}

void GameFrame(benchmark::State& bench, bool allEffects) {
  BusyFrame frame(allEffects);
  bench.SetLabel(frame.Archive().empty() ? "painted sheet" : "sheet of the asset archive");
  const double memcpyNs = MemcpyNanoseconds();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : bench) {
    frame.Rewind();
    frame.Fill();
    DrawGameScreen(frame.Screen());
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  const double frameNs = spent.count() / static_cast<double>(bench.iterations());
  bench.counters["memcpy_ns"] = memcpyNs;
  bench.counters["x_memcpy"] = frameNs / memcpyNs;
}
// A full grid with its shadows, eight balls, 32 pieces bursting, shots and the status panel.
void BM_GameFrame(benchmark::State& bench) {
  GameFrame(bench, false);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

void BM_GameFrameAllEffects(benchmark::State& bench) {
  GameFrame(bench, true);
}
BENCHMARK(BM_GameFrameAllEffects)->Unit(benchmark::kMicrosecond);

// The steps one at a time, over the state the whole frame leaves.
void BM_GameScreenStep(benchmark::State& bench) {
  using Step = void (*)(GameScreen&);
  static constexpr struct {
    const char* name;
    Step step;
  } kSteps[] = {
      {"DrawBackWall", DrawBackWall},         {"DrawBallShadow", DrawBallShadow},
      {"DrawBlockShadows", DrawBlockShadows}, {"DrawBlocks", DrawBlocks},
      {"DrawBallsAndBar", DrawBallsAndBar},   {"DrawShots", DrawShots},
      {"DrawFieldFrame", DrawFieldFrame},     {"DrawStatusPanel", DrawStatusPanel},
      {"DrawEffects", DrawEffects},
  };
  const auto& step = kSteps[bench.range(0)];
  bench.SetLabel(step.name);
  BusyFrame frame(true);
  frame.Fill();
  for (auto _ : bench) {
    frame.Rewind();
    step.step(frame.Screen());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GameScreenStep)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);

void BM_FrameMemcpy(benchmark::State& bench) {
  std::vector<uint8_t> from(kFrameBytes, 0x5A), to(kFrameBytes);
  for (auto _ : bench) {
    std::memcpy(to.data(), from.data(), kFrameBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) * kFrameBytes);
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
