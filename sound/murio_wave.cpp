#include "sound/murio_wave.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "archive/stream.h"
#include "archive/vxarc.h"
#include "platform/app/data_file.h"
#include "sound/murio.h"
#include "sound/murio_debug.h"
#include "sound/riff_wave.h"

namespace pelmora::sound {

namespace {

// Wave buffers: static, with frequency, pan and volume control.
constexpr uint32_t kWaveBufferFlags = audio::kBufferStatic | audio::kBufferCtrlFrequency |
                                      audio::kBufferCtrlPan | audio::kBufferCtrlVolume;

// The longest wave an effect may be: about 24 seconds of 44.1 kHz 16-bit stereo, where the
// game's longest effect lasts under a second. A wave file or entry claiming more is never read
// past this.
constexpr size_t kMaxWaveBytes = 4 << 20;

// Each text continues the file name that Load puts in front of it.
const char* ProblemText(WaveProblem problem) {
  switch (problem) {
    case WaveProblem::NotWave:
      return "は、WAVEファイルではありません";
    case WaveProblem::NoFmt:
      return "には、fmtチャンクが有りません";
    case WaveProblem::BadFmt:
      return "のfmtチャンクが不正です";
    case WaveProblem::NoData:
      return "には、dataチャンクが有りません";
    case WaveProblem::None:
      break;
  }
  return "";
}

}  // namespace

TMurioGenWave::TMurioGenWave(TMurio& owner) : Owner(owner) {}

TMurioGenWave::~TMurioGenWave() {
  if (Owner.Available() && Buffer)
    MurioCheck(ReleaseHandle(Buffer), "二次バッファの解放に失敗しました");
}

void TMurioGenWave::Load(const uint8_t* bytes, size_t size, const std::string& name) {
  WaveSound sound;
  const WaveProblem problem = ParseWave(bytes, size, sound);
  if (problem != WaveProblem::None) {
    MurioDebugLog(name + ProblemText(problem));
    return;
  }
  Format = sound.format;
  DataSize = sound.dataSize;
  // A data chunk without a single frame is a silent sound: nothing to hold.
  if (DataSize == 0) return;

  audio::BufferDesc desc;
  desc.flags = kWaveBufferFlags | (Owner.StickyFocus ? audio::kBufferStickyFocus : 0u);
  desc.bufferBytes = DataSize;
  desc.format = Format;
  std::shared_ptr<audio::SoundBuffer> buffer;
  MurioCheck(Owner.DirectSound()->CreateSoundBuffer(desc, buffer),
             "サウンドバッファの作成に失敗しました");

  void* part1 = nullptr;
  void* part2 = nullptr;
  uint32_t bytes1 = 0, bytes2 = 0;
  MurioCheck(buffer->Lock(0, DataSize, &part1, &bytes1, &part2, &bytes2),
             "LoadWAV中に、サウンドバッファのロックが失敗しました");
  // The lock may return the range in two parts. The caps keep the copies inside the DataSize bytes
  // of samples: for 1000 bytes in parts of 600 and 400, the second copy starts at offset 600 and
  // takes 400.
  bytes1 = std::min(bytes1, DataSize);
  if (part1) std::memcpy(part1, sound.data, bytes1);
  if (part2) std::memcpy(part2, sound.data + bytes1, std::min(bytes2, DataSize - bytes1));
  MurioCheck(buffer->Unlock(part1, bytes1, part2, bytes2),
             "LoadWAV中に、サウンドバッファのアンロックが失敗しました");
  buffer->SetFrequency(Format.samplesPerSec);
  // Stored last, so a wave with a Buffer has its samples in place.
  Buffer = std::move(buffer);
}

std::unique_ptr<TMurioGenWave> TMurioGenWave::CreateFromFile(TMurio& owner,
                                                             const std::string& fileName) {
  std::unique_ptr<TMurioGenWave> wave(new TMurioGenWave(owner));
  if (!owner.Available()) return wave;
  // A longer file is read only as far as that bound; its data chunk then ends there.
  const platform::DataFile file =
      platform::ReadDataFile(fileName, kMaxWaveBytes, platform::DataFileLonger::TakeFirstBytes);
  if (file.status == platform::DataFileStatus::Missing) {
    MurioDebugLog(fileName + "が、見つかりません");
    return wave;
  }
  if (!file.Ok()) {
    MurioDebugLog(fileName + "が、読み込めません: " + file.why);
    return wave;
  }
  const std::vector<uint8_t>& bytes = file.bytes;
  wave->Load(bytes.data(), bytes.size(), fileName);
  return wave;
}

std::unique_ptr<TMurioGenWave> TMurioGenWave::CreateFromArchive(TMurio& owner,
                                                                const std::string& archiveName,
                                                                const std::string& entryName) {
  std::unique_ptr<TMurioGenWave> wave(new TMurioWaveData(owner));
  std::unique_ptr<MemoryStream> entry;
  try {
    entry = ReadArchiveEntry(archiveName, entryName, kMaxWaveBytes);
  } catch (const std::exception& e) {
    // The layer's own words, then the reader's reason: the entry missing, the archive
    // missing, or what is damaged in it.
    throw EMurio("アーカイブファイル " + archiveName + " からの " + entryName +
                 " のオープンに失敗しました: " + e.what());
  }
  if (!owner.Available()) return wave;
  wave->Load(entry->Data(), entry->Bytes().size(), archiveName + ":" + entryName);
  return wave;
}

std::unique_ptr<TMurioWaveData> TMurioWaveData::Create(TMurio& owner,
                                                       const std::string& archiveName,
                                                       const std::string& entryName) {
  auto wave = CreateFromArchive(owner, archiveName, entryName);
  return std::unique_ptr<TMurioWaveData>(static_cast<TMurioWaveData*>(wave.release()));
}

}  // namespace pelmora::sound
