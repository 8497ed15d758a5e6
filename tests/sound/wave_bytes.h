// RIFF WAVE files put together chunk by chunk, so a test can move, cut or add chunks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelmora::testing {

inline void AppendLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::string Chunk(const std::string& id, const std::string& body) {
  std::string out = id;
  AppendLe(out, static_cast<uint32_t>(body.size()), 4);
  out += body;
  if (body.size() & 1) out += '\0';
  return out;
}

// The 18-byte format of plain PCM.
inline std::string FmtBody(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t tag = 1) {
  std::string out;
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  AppendLe(out, tag, 2);
  AppendLe(out, channels, 2);
  AppendLe(out, rate, 4);
  AppendLe(out, rate * align, 4);
  AppendLe(out, align, 2);
  AppendLe(out, bits, 2);
  AppendLe(out, 0, 2);
  return out;
}

inline std::string Samples16(const std::vector<int16_t>& samples) {
  std::string out;
  for (int16_t s : samples) AppendLe(out, static_cast<uint16_t>(s), 2);
  return out;
}

inline std::string Riff(const std::string& chunks, const std::string& form = "WAVE") {
  return Chunk("RIFF", form + chunks);
}

// A mono 16-bit wave of the given samples.
inline std::string MonoWave(const std::vector<int16_t>& samples, uint32_t rate = 22050) {
  return Riff(Chunk("fmt ", FmtBody(1, rate, 16)) + Chunk("data", Samples16(samples)));
}

}  // namespace pelmora::testing
