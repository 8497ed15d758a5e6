// Sample files for the archive tests, made in memory: text, a small BMP, a small WAV,
// random bytes, nothing, and one byte repeated.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace pelmora::testing {

// Lowest byte first; bits above the given number of bytes are dropped. 22050 is 0x5622, so in 4
// bytes it becomes 22 56 00 00.
inline void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline std::vector<uint8_t> TextFixture() {
  std::string text;
  // The lines differ only in the stage number, 1 to 16, so the text is full of repeats for the
  // packer.
  for (int i = 0; i < 200; ++i) {
    text += "Stage " + std::to_string(i % 16 + 1) +
            ": break every block, keep the ball above the bar, and mind the bombs.\n";
  }
  return {text.begin(), text.end()};
}

// A 24-bit 40x30 bitmap with a gradient and a few flat areas, as a sprite sheet has.
inline std::vector<uint8_t> BmpFixture() {
  const int width = 40, height = 30;
  // BMP rows are padded to a multiple of 4 bytes. 40 pixels take 120, which needs no padding; 41
  // would take 123 and be padded to 124.
  const int rowBytes = (width * 3 + 3) & ~3;
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  // The headers take 14 + 40 = 54 bytes, so the file is 54 + 120 * 30 = 3654 bytes long.
  PutLe(out, 54 + rowBytes * height, 4);
  PutLe(out, 0, 4);
  PutLe(out, 54, 4);
  PutLe(out, 40, 4);
  PutLe(out, width, 4);
  PutLe(out, height, 4);
  PutLe(out, 1, 2);
  PutLe(out, 24, 2);
  PutLe(out, 0, 4);
  PutLe(out, rowBytes * height, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 2835, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool flat = x < 10;
      // The largest values, 39 * 6 = 234, 29 * 8 = 232 and 68 * 3 = 204, all fit a byte without
      // wrapping.
      out.push_back(flat ? 0 : static_cast<uint8_t>(x * 6));
      out.push_back(flat ? 255 : static_cast<uint8_t>(y * 8));
      out.push_back(flat ? 0 : static_cast<uint8_t>((x + y) * 3));
    }
    for (int pad = width * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  return out;
}

// 16-bit mono PCM at 22050 Hz: a decaying tone, as the sound effects are.
inline std::vector<uint8_t> WavFixture() {
  const uint32_t samples = 3000;
  std::vector<uint8_t> out;
  // Copies exactly four characters and no terminator, so "fmt " needs its space.
  const auto tag = [&](const char* s) { out.insert(out.end(), s, s + 4); };
  tag("RIFF");
  // The RIFF size leaves out its own 8-byte header: 36 + 6000 = 6036 in a file of 6044 bytes.
  PutLe(out, 36 + samples * 2, 4);
  tag("WAVE");
  tag("fmt ");
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);
  PutLe(out, 1, 2);
  PutLe(out, 22050, 4);
  PutLe(out, 44100, 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  tag("data");
  PutLe(out, samples * 2, 4);
  for (uint32_t i = 0; i < samples; ++i) {
    const double envelope = std::exp(-3.0 * i / samples);
    const auto value = static_cast<int16_t>(12000 * envelope * std::sin(i * 0.11));
    PutLe(out, static_cast<uint16_t>(value), 2);
  }
  return out;
}

// The seed is fixed and std::mt19937 is defined exactly by the standard, so the bytes are the same
// on each run.
inline std::vector<uint8_t> RandomFixture(size_t n = 5000, uint32_t seed = 7) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(n);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

inline std::vector<uint8_t> RepeatedFixture(size_t n = 100000, uint8_t value = 'A') {
  return std::vector<uint8_t>(n, value);
}

struct NamedFixture {
  std::string id;
  std::vector<uint8_t> bytes;
};

// The tool test writes these as files named by id and expects a listing of 6 entries, so a new
// fixture changes that number too.
inline std::vector<NamedFixture> AllFixtures() {
  return {{"readme.txt", TextFixture()},
          {"pelmoranf.bmp", BmpFixture()},
          {"seChoice.wav", WavFixture()},
          {"noise.bin", RandomFixture()},
          {"empty.dat", {}},
          {"repeated.dat", RepeatedFixture()}};
}

}  // namespace pelmora::testing
