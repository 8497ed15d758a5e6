// RIFF WAVE writer for the game's effects: 16-bit PCM mono, chunks in the order the sound
// layer searches them ("fmt " first, then "data", nothing else).
#pragma once

#include <cstdint>
#include <vector>

namespace pelmora::synth {

// The whole file: "RIFF" header, an 18-byte "fmt " chunk (the full WAVEFORMATEX the loader
// reads, extra size 0) and the "data" chunk.
std::vector<uint8_t> EncodeWave(const std::vector<int16_t>& samples, uint32_t sample_rate);

}  // namespace pelmora::synth
