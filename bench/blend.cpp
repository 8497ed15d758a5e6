// Blender throughput against SDL's own blitter doing an additive blit between RGB565
// surfaces of the same sizes: a whole 320x240 screen and a 16x16 sprite. Items are pixels.
// "Ours" runs the locked kernels on plain buffers, "OursOnSurfaces" the calls the game makes
// on display surfaces (a lock and unlock of both per call).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "blend/AlphaLib16.h"
#include "display/vexa.h"
#include "display/vexa_surface.h"
#include "platform/app/application.h"
#include "platform/app/form.h"
#include "platform/app/headless/headless_window_system.h"
#include "platform/video/headless/headless_video_system.h"

namespace {

using pelmora::blend::Talpha16;

constexpr int kScreenW = 320, kScreenH = 240;

// Steps a linear congruential generator modulo 2^32 and returns its upper half, because the low
// bits of such a generator repeat after short periods. The caller's seed moves on with each pixel,
// so a fixed start gives the same picture in every run.
uint16_t NoisePixel(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return static_cast<uint16_t>(seed >> 16);
}

// A plain 5-6-5 pixel buffer and the description a lock would give for it.
struct Buffer {
  // desc.pixels points into this object's own vector. A copy's desc would still point at the
  // original's pixels, and resizing the vector could leave the pointer dangling.
  Buffer(int w, int h, uint32_t seed) : pixels(static_cast<size_t>(w) * h) {
    for (uint16_t& p : pixels) p = NoisePixel(seed);
    desc.width = w;
    desc.height = h;
    // In bytes, two per pixel and no padding: 640 for a width of 320.
    desc.pitch = w * 2;
    desc.format.bitCount = 16;
    desc.format.gMask = 0x07E0;
    desc.pixels = pixels.data();
  }
  std::vector<uint16_t> pixels;
  pelmora::video::SurfaceDesc desc;
};

// The sprite is drawn at an odd position, as most sprites of a frame are.
int Position(int srcW) {
  // Used for both x and y. A full screen fits only at 0; a 16x16 sprite covers 101 to 116 each
  // way, well inside the 320x240 target.
  return srcW == kScreenW ? 0 : 101;
}

// The first word picks the blender call, the second its last argument: 2 for Add, 4 for Average.
// The Alpha calls also pass 160.
enum class Kind { BlendAdd, BlendAverage, AlphaAdd, AlphaAverage };

void Ours(benchmark::State& state, Kind kind) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  // Different seeds keep the source from repeating the destination's noise. Both are filled before
  // the loop, which leaves the filling out of the timing.
  Buffer dest(kScreenW, kScreenH, 1), src(w, h, 2);
  Talpha16 blender;
  blender.DetectPixelFormat(dest.desc);
  const pelmora::video::Rect rect{0, 0, w, h};
  const int at = Position(w);
  for (auto _ : state) {
    switch (kind) {
      case Kind::BlendAdd:
        blender.BlendBltLocked(dest.desc, at, at, src.desc, rect, 2);
        break;
      case Kind::BlendAverage:
        blender.BlendBltLocked(dest.desc, at, at, src.desc, rect, 4);
        break;
      case Kind::AlphaAdd:
        blender.AlphaBltLocked(dest.desc, at, at, src.desc, rect, 160, 2);
        break;
      case Kind::AlphaAverage:
        blender.AlphaBltLocked(dest.desc, at, at, src.desc, rect, 160, 4);
        break;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}

// The game's own path: unlocked display surfaces (headless service, 320x240 full screen),
// each call locking and unlocking both.
class SurfaceForm : public pelmora::platform::Form {
 public:
  SurfaceForm(pelmora::platform::Application& app, pelmora::video::VideoSystem& video)
      : Form(app, "Pelmora", kScreenW, kScreenH),
        Vexa1(std::make_unique<pelmora::display::TVexa>(*this, video)) {
    // OursOnSurfaces sets the mode itself through ChangeDisplayMode.
    Vexa1->AutoDisplayModeInitialize = false;
  }
  std::unique_ptr<pelmora::display::TVexa> Vexa1;
};

void OursOnSurfaces(benchmark::State& state, Kind kind) {
  using pelmora::display::TVexaSurface;
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  // Declared before app so that it is destroyed after it: the form's TVexa is built on this video
  // system.
  pelmora::video::headless::HeadlessVideoSystem video;
  pelmora::platform::Application app(std::make_unique<pelmora::platform::HeadlessWindowSystem>());
  SurfaceForm& form = app.CreateForm<SurfaceForm>(video);
  form.Vexa1->ChangeDisplayMode(kScreenW, kScreenH, 16, 0);
  {
    // The inner block makes the surfaces go before app and video, since they are created on the
    // form's TVexa.
    auto dest = TVexaSurface::CreateInSystemMemory(*form.Vexa1, kScreenW, kScreenH, 0);
    auto src = TVexaSurface::CreateInSystemMemory(*form.Vexa1, w, h, 0);
    dest->Fill({0, 0, kScreenW, kScreenH}, 0x1234);
    src->Fill({0, 0, w, h}, 0x4321);
    Talpha16 blender;
    blender.DetectPixelFormat(*dest);
    const pelmora::video::Rect rect{0, 0, w, h};
    const int at = Position(w);
    for (auto _ : state) {
      switch (kind) {
        case Kind::BlendAdd:
          blender.BlendBlt(*dest, at, at, *src, rect, 2);
          break;
        case Kind::BlendAverage:
          blender.BlendBlt(*dest, at, at, *src, rect, 4);
          break;
        case Kind::AlphaAdd:
          blender.AlphaBlt(*dest, at, at, *src, rect, 160, 2);
          break;
        case Kind::AlphaAverage:
          blender.AlphaBlt(*dest, at, at, *src, rect, 160, 4);
          break;
      }
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}

void SdlAdd(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  SDL_Surface* dest =
      SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 16, SDL_PIXELFORMAT_RGB565);
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, w, h, 16, SDL_PIXELFORMAT_RGB565);
  if (!dest || !src) {
    state.SkipWithError(SDL_GetError());
    // SDL_FreeSurface accepts null, so whichever of the two was created is freed without a test.
    SDL_FreeSurface(dest);
    SDL_FreeSurface(src);
    return;
  }
  uint32_t seed = 1;
  for (SDL_Surface* s : {dest, src}) {
    for (int y = 0; y < s->h; ++y) {
      // The pitch is in bytes and may include padding after a row, so the row is found on a byte
      // pointer before the cast.
      auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) row[x] = NoisePixel(seed);
    }
  }
  // SDL takes the blend mode of a blit from its source surface.
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_ADD);
  SDL_Rect srcRect{0, 0, w, h};
  const int at = Position(w);
  for (auto _ : state) {
    // Built anew for each blit because SDL_BlitSurface writes the clipped rectangle back into it.
    SDL_Rect destRect{at, at, w, h};
    if (SDL_BlitSurface(src, &srcRect, dest, &destRect) != 0) {
      state.SkipWithError(SDL_GetError());  // a refused blit would time nothing
      // SkipWithError does not leave the loop by itself.
      break;
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * w * h);
  SDL_FreeSurface(src);
  SDL_FreeSurface(dest);
}

// The pairs arrive as range(0) and range(1), width and height: 76800 pixels per iteration for the
// screen, 256 for the sprite.
void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({kScreenW, kScreenH})->Args({16, 16});
}

BENCHMARK(SdlAdd)->Apply(Sizes);
// The second macro argument only names the case in the report; the third is what the function
// receives as kind.
BENCHMARK_CAPTURE(Ours, BlendAdd, Kind::BlendAdd)->Apply(Sizes);
BENCHMARK_CAPTURE(Ours, BlendAverage, Kind::BlendAverage)->Apply(Sizes);
BENCHMARK_CAPTURE(Ours, AlphaAdd, Kind::AlphaAdd)->Apply(Sizes);
BENCHMARK_CAPTURE(Ours, AlphaAverage, Kind::AlphaAverage)->Apply(Sizes);
BENCHMARK_CAPTURE(OursOnSurfaces, BlendAdd, Kind::BlendAdd)->Apply(Sizes);
BENCHMARK_CAPTURE(OursOnSurfaces, BlendAverage, Kind::BlendAverage)->Apply(Sizes);
BENCHMARK_CAPTURE(OursOnSurfaces, AlphaAdd, Kind::AlphaAdd)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
