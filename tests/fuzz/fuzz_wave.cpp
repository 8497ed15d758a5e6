// Feeds arbitrary bytes to the wave parser, as a damaged sound of Pelmora.vxa would reach it.
// Whatever the parser answers, the sound it gives must lie inside the input; a pointer or size
// past its end, a crash or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/riff_wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so reading one byte past it is caught.
  const std::vector<uint8_t> bytes(data, data + size);
  pelmora::sound::WaveSound wave;
  const pelmora::sound::WaveProblem problem = pelmora::sound::ParseWave(bytes.data(), size, wave);
  if (problem != pelmora::sound::WaveProblem::None) return 0;
  if (wave.dataSize > 0) {
    if (wave.data == nullptr) __builtin_trap();
    const uint8_t* begin = bytes.data();
    if (wave.data < begin || wave.data > begin + size) __builtin_trap();
    if (wave.dataSize > static_cast<size_t>(begin + size - wave.data)) __builtin_trap();
    // Touch the first and last bytes of the sound.
    volatile uint8_t sink = wave.data[0];
    sink = wave.data[wave.dataSize - 1];
    (void)sink;
  }
  return 0;
}
