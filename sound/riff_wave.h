// Finding the sound in a RIFF WAVE file: the "RIFF" chunk of form type "WAVE", its "fmt "
// chunk, and the "data" chunk after it. Works on the file's bytes in memory, so archive
// entries need no temporary file and a damaged file can be read without ever leaving the
// buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/audio/audio_service.h"

namespace pelmora::sound {

enum class WaveProblem {
  None,
  NotWave,  // no RIFF chunk of form type WAVE
  NoFmt,    // no "fmt " chunk inside it
  BadFmt,   // the "fmt " chunk is cut short, or holds a format the mixer cannot play
  NoData,   // no "data" chunk after "fmt "
};

struct WaveSound {
  audio::WaveFormat format;
  const uint8_t* data = nullptr;  // into the bytes given to ParseWave
  uint32_t dataSize = 0;
};

// Chunks are searched the way the classic buffered reader does: one after the other, each
// skipped by its size rounded up to an even number of bytes; other chunks are passed over,
// and a "data" chunk before "fmt " is not found. A "fmt " chunk longer than the 18 bytes of
// the format has its extra bytes ignored. A "data" chunk that claims more bytes than the file
// holds gives what the file holds.
WaveProblem ParseWave(const uint8_t* bytes, size_t size, WaveSound& out);

}  // namespace pelmora::sound
