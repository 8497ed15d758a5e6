// What the display layer does hundreds of times a frame: keyed 16x16 sprite copies (some
// over the edge, so the clipping runs), 8x8 text-cell fills, the fill of the whole work
// screen that starts every frame, and the 2:1 stretch of the work screen; plus loading the
// 320x240 24-bit sprite sheet, which happens at start-up and after every loss. All on the
// headless display service, so what is measured is the layer's arithmetic and the memory
// copies. Items are calls (pixels for the whole-screen fill and the stretch); the sprite
// copies also count the pixels that land on the screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "archive/stream.h"
#include "display/vexa.h"
#include "display/vexa_surface.h"
#include "platform/app/application.h"
#include "platform/app/form.h"
#include "platform/app/headless/headless_window_system.h"
#include "platform/video/headless/headless_video_system.h"

namespace {

using namespace pelmora;

class BenchForm : public platform::Form {
 public:
  BenchForm(platform::Application& app, video::VideoSystem& video) : Form(app, "bench", 320, 240) {
    vexa = std::make_unique<display::TVexa>(*this, video);
    vexa->AutoDisplayModeInitialize = false;
  }
  std::unique_ptr<display::TVexa> vexa;
};

struct Rig {
  explicit Rig(int width = 320, int height = 240) {
    app =
        std::make_unique<platform::Application>(std::make_unique<platform::HeadlessWindowSystem>());
    vexa = app->CreateForm<BenchForm>(video).vexa.get();
    vexa->ChangeDisplayMode(width, height, 16, 0);
    sheet = display::TVexaSurface::CreateInSystemMemory(*vexa, 320, 240, 0);
    work = display::TVexaSurface::CreateInSystemMemory(*vexa, 320, 240, 0);
    uint32_t seed = 7;
    video::SurfaceDesc d;
    sheet->Lock(d);
    for (int y = 0; y < 240; ++y) {
      auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(d.pixels) + y * d.pitch);
      for (int x = 0; x < 320; ++x) {
        seed = seed * 1664525u + 1013904223u;
        row[x] = (x % 16 < 3) ? 0 : static_cast<uint16_t>(seed >> 16);  // some key pixels
      }
    }
    sheet->Unlock();
    sheet->SetColorKey(0);
  }
  ~Rig() {
    sheet.reset();
    work.reset();
    app.reset();
  }
  video::headless::HeadlessVideoSystem video;
  std::unique_ptr<platform::Application> app;
  display::TVexa* vexa = nullptr;
  std::unique_ptr<display::TVexaSurface> sheet;
  std::unique_ptr<display::TVexaSurface> work;
};

void KeyedSprites(benchmark::State& state) {
  Rig rig;
  const video::Rect src{32, 16, 48, 32};
  int i = 0;
  int64_t pixels = 0;
  for (auto _ : state) {
    // Positions walk the whole screen and past its edges.
    const int x = (i * 37) % 352 - 16, y = (i * 23) % 272 - 16;
    benchmark::DoNotOptimize(rig.work->BltFast(rig.sheet.get(), x, y, src,
                                               video::kBltFastSrcColorKey | video::kBltFastWait));
    pixels += (std::min(x + 16, 320) - std::max(x, 0)) * (std::min(y + 16, 240) - std::max(y, 0));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["pixels"] =
      benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
}
BENCHMARK(KeyedSprites);

void CellFills(benchmark::State& state) {
  Rig rig;
  int i = 0;
  for (auto _ : state) {
    const int x = (i % 40) * 8, y = (i / 40 % 30) * 8;
    benchmark::DoNotOptimize(rig.work->Fill(video::Rect{x, y, x + 8, y + 8}, 0x1234));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CellFills);

void WorkScreenFill(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rig.work->Fill(video::Rect{0, 0, 320, 240}, 0x1234));
  }
  state.SetItemsProcessed(state.iterations() * 320 * 240);
}
BENCHMARK(WorkScreenFill);

void StretchToBackBuffer(benchmark::State& state) {
  Rig rig(640, 480);
  const video::Rect src{0, 0, 320, 240}, dest{0, 0, 640, 480};
  video::BltFx fx;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rig.work->BltToBackBuffer(dest, src, video::kBltWait, fx));
  }
  state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(StretchToBackBuffer);

std::vector<uint8_t> SheetBmp() {
  std::vector<uint8_t> b{'B', 'M'};
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(54 + 960 * 240, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(320, 4);
  put(240, 4);
  put(1, 2);
  put(24, 2);
  for (int i = 0; i < 6; ++i) put(0, 4);
  for (int i = 0; i < 320 * 240 * 3; ++i) b.push_back(static_cast<uint8_t>(i * 31));
  return b;
}

void LoadSpriteSheet(benchmark::State& state) {
  Rig rig;
  MemoryStream stream(SheetBmp());
  for (auto _ : state) {
    stream.Seek(0);
    rig.sheet->LoadBMP(stream);
  }
  state.SetItemsProcessed(state.iterations() * 320 * 240);
}
BENCHMARK(LoadSpriteSheet);

}  // namespace

BENCHMARK_MAIN();
