/*
 * Builds a complete WAVE file in memory, front to back. The sizes are worked out from the sample
 * count beforehand, so no header field is patched later, and numbers go out low byte first
 * whatever the host's byte order.
 */
#include "tools/sounds/wave_file.h"

namespace pelmora::synth {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// The tag must have at least four characters; a terminating NUL is not copied.
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

std::vector<uint8_t> EncodeWave(const std::vector<int16_t>& samples, uint32_t sample_rate) {
  constexpr uint32_t kFmtSize = 18;
  constexpr uint16_t kChannels = 1;
  constexpr uint16_t kBits = 16;
  constexpr uint16_t kBlockAlign = kChannels * kBits / 8;
  const uint32_t data_size = static_cast<uint32_t>(samples.size()) * kBlockAlign;

  std::vector<uint8_t> out;
  out.reserve(12 + 8 + kFmtSize + 8 + data_size);
  PutTag(out, "RIFF");
  // Counts everything after this field: 100 samples give 4 + 26 + 208 = 238, in a file of 246
  // bytes.
  Put32(out, 4 + (8 + kFmtSize) + (8 + data_size));
  PutTag(out, "WAVE");

  PutTag(out, "fmt ");
  Put32(out, kFmtSize);
  Put16(out, 1);  // PCM
  Put16(out, kChannels);
  Put32(out, sample_rate);
  Put32(out, sample_rate * kBlockAlign);
  Put16(out, kBlockAlign);
  Put16(out, kBits);
  Put16(out, 0);  // no extra format bytes

  PutTag(out, "data");
  Put32(out, data_size);
  // The cast keeps the two's complement bits, so -2 is written as FE FF.
  for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
  // 16-bit mono data is always of even length, so the chunk needs no pad byte.
  return out;
}

}  // namespace pelmora::synth
