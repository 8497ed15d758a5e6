// A wave: one sound effect loaded once from a RIFF WAVE file or an archive entry into a
// sound buffer of the component. Channels play it through duplicates of that buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_service.h"

namespace pelmora::sound {

class TMurio;

class TMurioGenWave {
 public:
  virtual ~TMurioGenWave();
  TMurioGenWave(const TMurioGenWave&) = delete;
  TMurioGenWave& operator=(const TMurioGenWave&) = delete;

  // Reads the WAVE file (its first 4 MiB at most). A file that cannot be opened (missing, or a
  // folder, FIFO or device) or is not a usable WAVE file writes one line naming it in
  // murio.debug and leaves the wave empty; so does the absence of a sound device, without a
  // line.
  static std::unique_ptr<TMurioGenWave> CreateFromFile(TMurio& owner, const std::string& fileName);
  // Reads the entry of the archive; throws EMurio naming both, and the reader's reason after
  // them, when the entry cannot be had (an entry of more than 4 MiB is refused unread).
  // A damaged WAVE inside is logged as "archive:entry" and leaves the wave empty.
  static std::unique_ptr<TMurioGenWave> CreateFromArchive(TMurio& owner,
                                                          const std::string& archiveName,
                                                          const std::string& entryName);

  std::shared_ptr<audio::SoundBuffer> Buffer;  // none while empty
  audio::WaveFormat Format;
  uint32_t DataSize = 0;
  TMurio& Owner;

 protected:
  explicit TMurioGenWave(TMurio& owner);
  // Makes the buffer from a file's bytes; name is what the log lines call the file.
  void Load(const uint8_t* bytes, size_t size, const std::string& name);
};

// The game's effects: an archive entry, never 3-D.
class TMurioWaveData : public TMurioGenWave {
 public:
  static std::unique_ptr<TMurioWaveData> Create(TMurio& owner, const std::string& archiveName,
                                                const std::string& entryName);

 private:
  explicit TMurioWaveData(TMurio& owner) : TMurioGenWave(owner) {}
  friend class TMurioGenWave;
};

}  // namespace pelmora::sound
