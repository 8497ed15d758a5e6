// Blender throughput against SDL's own blitter doing an additive blit between RGB565
// surfaces of the same sizes: a whole 320x240 screen and a 16x16 sprite. Items are pixels.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "blend/AlphaLib16.h"

namespace {

using pelmora::blend::Talpha16;

constexpr int kScreenW = 320, kScreenH = 240;

uint16_t NoisePixel(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;
  return static_cast<uint16_t>(seed >> 16);
}

// A plain 5-6-5 pixel buffer and the description a lock would give for it.
struct Buffer {
  Buffer(int w, int h, uint32_t seed) : pixels(static_cast<size_t>(w) * h) {
    for (uint16_t& p : pixels) p = NoisePixel(seed);
    desc.width = w;
    desc.height = h;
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
  return srcW == kScreenW ? 0 : 101;
}

enum class Kind { BlendAdd, BlendAverage, AlphaAdd, AlphaAverage };

void Ours(benchmark::State& state, Kind kind) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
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

void SdlAdd(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  SDL_Surface* dest =
      SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 16, SDL_PIXELFORMAT_RGB565);
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, w, h, 16, SDL_PIXELFORMAT_RGB565);
  if (!dest || !src) {
    state.SkipWithError(SDL_GetError());
    SDL_FreeSurface(dest);
    SDL_FreeSurface(src);
    return;
  }
  uint32_t seed = 1;
  for (SDL_Surface* s : {dest, src}) {
    for (int y = 0; y < s->h; ++y) {
      auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) row[x] = NoisePixel(seed);
    }
  }
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_ADD);
  SDL_Rect srcRect{0, 0, w, h};
  const int at = Position(w);
  for (auto _ : state) {
    SDL_Rect destRect{at, at, w, h};
    SDL_BlitSurface(src, &srcRect, dest, &destRect);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * w * h);
  SDL_FreeSurface(src);
  SDL_FreeSurface(dest);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({kScreenW, kScreenH})->Args({16, 16});
}

BENCHMARK(SdlAdd)->Apply(Sizes);
BENCHMARK_CAPTURE(Ours, BlendAdd, Kind::BlendAdd)->Apply(Sizes);
BENCHMARK_CAPTURE(Ours, BlendAverage, Kind::BlendAverage)->Apply(Sizes);
BENCHMARK_CAPTURE(Ours, AlphaAdd, Kind::AlphaAdd)->Apply(Sizes);
BENCHMARK_CAPTURE(Ours, AlphaAverage, Kind::AlphaAverage)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
