// sounds OUTDIR: synthesises the game's eleven sound effects into OUTDIR as .wav files.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/sounds/effects.h"
#include "tools/sounds/synth.h"
#include "tools/sounds/wave_file.h"

int main(int argc, char** argv) {
  using namespace pelmora::synth;
  if (argc != 2) {
    std::fprintf(stderr, "usage: sounds OUTDIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "sounds: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  for (const Effect& effect : Effects()) {
    const std::string path = (dir / effect.file_name).string();
    if (!WriteFile(path, EncodeWave(effect.render(), kSampleRate))) {
      std::fprintf(stderr, "sounds: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
      return 1;
    }
  }
  return 0;
}
