#include "sound/riff_wave.h"

#include <algorithm>
#include <cstring>

#include "archive/little_endian.h"

namespace pelmora::sound {

namespace {

constexpr size_t kChunkHeader = 8;
constexpr uint32_t kFormatBytes = 18;
// The format without its extra-size field, as many PCM files write it.
constexpr uint32_t kShortFormatBytes = 16;

struct Chunk {
  uint64_t body = 0;  // offset of the chunk's data
  uint32_t size = 0;  // as declared
};

bool IdIs(const uint8_t* p, const char* id) {
  return std::memcmp(p, id, 4) == 0;
}

// The next chunk named id in [from, end), header and all inside end; false if none.
bool FindChunk(const uint8_t* bytes, uint64_t from, uint64_t end, const char* id, Chunk& out) {
  uint64_t at = from;
  while (at + kChunkHeader <= end) {
    const uint32_t size = Le32(bytes + at + 4);
    if (IdIs(bytes + at, id)) {
      out = Chunk{at + kChunkHeader, size};
      return true;
    }
    at += kChunkHeader + size + (size & 1u);
  }
  return false;
}

bool Playable(const audio::WaveFormat& f) {
  return f.formatTag == audio::kFormatPcm && (f.channels == 1 || f.channels == 2) &&
         (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
         f.blockAlign == f.channels * f.bitsPerSample / 8 && f.samplesPerSec > 0;
}

}  // namespace

WaveProblem ParseWave(const uint8_t* bytes, size_t size, WaveSound& out) {
  const uint64_t fileEnd = size;
  // The RIFF chunk of form type WAVE, among the file's top-level chunks.
  uint64_t at = 0;
  Chunk riff;
  for (;;) {
    if (!FindChunk(bytes, at, fileEnd, "RIFF", riff)) return WaveProblem::NotWave;
    if (riff.size >= 4 && riff.body + 4 <= fileEnd && IdIs(bytes + riff.body, "WAVE")) break;
    at = riff.body + riff.size + (riff.size & 1u);
  }
  const uint64_t riffEnd = std::min<uint64_t>(riff.body + riff.size, fileEnd);

  Chunk fmt;
  if (!FindChunk(bytes, riff.body + 4, riffEnd, "fmt ", fmt)) return WaveProblem::NoFmt;
  if (fmt.size < kShortFormatBytes || fmt.body + fmt.size > fileEnd) return WaveProblem::BadFmt;
  const uint8_t* f = bytes + fmt.body;
  audio::WaveFormat format;
  format.formatTag = Le16(f);
  format.channels = Le16(f + 2);
  format.samplesPerSec = Le32(f + 4);
  format.avgBytesPerSec = Le32(f + 8);
  format.blockAlign = Le16(f + 12);
  format.bitsPerSample = Le16(f + 14);
  format.extraSize = fmt.size >= kFormatBytes ? Le16(f + 16) : 0;
  if (!Playable(format)) return WaveProblem::BadFmt;

  Chunk data;
  const uint64_t afterFmt = fmt.body + fmt.size + (fmt.size & 1u);
  if (!FindChunk(bytes, afterFmt, riffEnd, "data", data)) return WaveProblem::NoData;
  const uint64_t available = fileEnd - data.body;
  out.format = format;
  out.data = bytes + data.body;
  out.dataSize = static_cast<uint32_t>(std::min<uint64_t>(data.size, available));
  // Whole frames only: half a frame at the end of a damaged file is no sound.
  out.dataSize -= out.dataSize % format.blockAlign;
  return WaveProblem::None;
}

}  // namespace pelmora::sound
