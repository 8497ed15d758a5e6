// Byte-pair expansion throughput next to a plain memcpy of the same output size. Inputs are
// the kinds of entry the game's archives hold: a 320x240 24-bit sprite sheet bitmap, a
// sound effect's 16-bit samples and a theme's stage set, packed by the vxa packer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "archive/bpe_pack.h"
#include "archive/vxarc.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put(Bytes& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Colour-key background with rows of shaded blocks, balls and a strip of small glyphs.
Bytes SpriteSheet() {
  const int width = 320, height = 240;
  Bytes out = {'B', 'M'};
  Put(out, 54 + width * height * 3, 4);
  Put(out, 0, 4);
  Put(out, 54, 4);
  Put(out, 40, 4);
  Put(out, width, 4);
  Put(out, height, 4);
  Put(out, 1, 2);
  Put(out, 24, 2);
  for (int i = 0; i < 6; ++i) Put(out, 0, 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t b = 255, g = 0, r = 255;  // colour key
      if (y < 96 && x % 18 < 16 && y % 10 < 8) {
        const int shade = 120 + (y % 10) * 16 - (x % 18) * 2;
        b = static_cast<uint8_t>(shade * ((x / 18) % 3) / 2);
        g = static_cast<uint8_t>(shade * ((x / 18 + 1) % 3) / 2);
        r = static_cast<uint8_t>(shade);
      } else if (y >= 120 && y < 184) {
        const int dx = x % 16 - 8, dy = y % 16 - 8;
        if (dx * dx + dy * dy < 40) b = g = r = static_cast<uint8_t>(255 - (dx * dx + dy * dy) * 4);
      } else if (y >= 200 && ((x * 7 + y * 13) % 11 < 4)) {
        b = g = r = 240;
      }
      out.push_back(b);
      out.push_back(g);
      out.push_back(r);
    }
  }
  return out;
}

// Half a second of a falling pulse tone at 22050 Hz, 16-bit mono.
Bytes SoundEffect() {
  Bytes out = {'R', 'I', 'F', 'F'};
  const uint32_t samples = 11025;
  Put(out, 36 + samples * 2, 4);
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
  Put(out, 16, 4);
  Put(out, 1, 2);
  Put(out, 1, 2);
  Put(out, 22050, 4);
  Put(out, 44100, 4);
  Put(out, 2, 2);
  Put(out, 16, 2);
  for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
  Put(out, samples * 2, 4);
  for (uint32_t i = 0; i < samples; ++i) {
    const uint32_t period = 40 + i / 200;
    const int level = static_cast<int>(9000 * std::exp(-2.0 * i / samples));
    Put(out, static_cast<uint16_t>(i % period < period / 3 ? level : -level / 2), 2);
  }
  return out;
}

// Sixteen stages of 12x16 cells, mostly empty with rows of blocks, plus title and author.
Bytes StageSet() {
  Bytes out(3132, 0);
  for (int stage = 0; stage < 16; ++stage) {
    for (int cell = 0; cell < 192; ++cell) {
      const int row = cell / 12;
      if (row >= 2 && row < 8 && (cell + stage) % 5 != 0) out[stage * 192 + cell] = 1 + row % 4;
    }
  }
  const char title[] = "Practice Hall";
  std::memcpy(&out[3072], title, sizeof title);
  return out;
}

enum Kind { kSpriteSheet, kSoundEffect, kStageSet };

Bytes Sample(Kind kind) {
  switch (kind) {
    case kSpriteSheet:
      return SpriteSheet();
    case kSoundEffect:
      return SoundEffect();
    case kStageSet:
      return StageSet();
  }
  return {};
}

void BM_BpeExpand(benchmark::State& state, Kind kind) {
  const Bytes original = Sample(kind);
  pelmora::MemoryStream packed(pelmora::vxa::BpePack(original));
  const auto size = static_cast<int32_t>(original.size());
  for (auto _ : state) {
    packed.Seek(0);
    std::unique_ptr<pelmora::MemoryStream> result = pelmora::BpeExpand(packed, size);
    benchmark::DoNotOptimize(result->Data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(original.size()));
  state.counters["packed_percent"] =
      100.0 * static_cast<double>(packed.Size()) / static_cast<double>(original.size());
}

void BM_Memcpy(benchmark::State& state, Kind kind) {
  const Bytes original = Sample(kind);
  Bytes copy(original.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), original.data(), original.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(original.size()));
}

BENCHMARK_CAPTURE(BM_BpeExpand, sprite_sheet, kSpriteSheet);
BENCHMARK_CAPTURE(BM_Memcpy, sprite_sheet, kSpriteSheet);
BENCHMARK_CAPTURE(BM_BpeExpand, sound_effect, kSoundEffect);
BENCHMARK_CAPTURE(BM_Memcpy, sound_effect, kSoundEffect);
BENCHMARK_CAPTURE(BM_BpeExpand, stage_set, kStageSet);
BENCHMARK_CAPTURE(BM_Memcpy, stage_set, kStageSet);

}  // namespace

BENCHMARK_MAIN();
