// sounds OUTDIR: synthesises the game's eleven sound effects into OUTDIR as .wav files.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "tools/common/file_io.h"
#include "tools/sounds/effects.h"
#include "tools/sounds/synth.h"
#include "tools/sounds/wave_file.h"

// Renders each effect in the table to samples, encodes them as a WAVE image and writes that into
// the folder named on the command line, which is created first. The exit status is 2 for a wrong
// argument count, 1 when an exception stops the run, else 0.
int main(int argc, char** argv) {
  using namespace pelmora::synth;
  if (argc != 2) {
    std::fprintf(stderr, "usage: sounds OUTDIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  try {
    std::filesystem::create_directories(dir);
    for (const Effect& effect : Effects()) {
      pelmora::tools::WriteFileAtomically((dir / effect.file_name).string(),
                                          EncodeWave(effect.render(), kSampleRate));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sounds: %s\n", e.what());
    return 1;
  }
  return 0;
}
