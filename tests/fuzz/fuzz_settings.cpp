// Feeds arbitrary bytes to the settings reader as the text of pelmora.ini, through a
// temporary file, both before the display mode is set and after. Whatever the file holds,
// the values the game relies on must come out in range; a crash or sanitizer report is a
// finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "shell/game_settings.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const pelmora::fuzzing::FuzzFolder temporary("settings");
  const std::string& folder = temporary.path;
  const std::string path = pelmora::SettingsFilePath(folder);
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) __builtin_trap();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) __builtin_trap();
    std::fclose(f);
  }
  for (bool mode320 : {true, false}) {
    pelmora::GameSettings settings;
    pelmora::ReadStartupSettings(path, mode320, settings);
    if (!mode320 && !settings.VGA) __builtin_trap();
    pelmora::ReadSettings(path, settings);
    if (settings.Channel < 1 || settings.Channel > 8) __builtin_trap();
    if (settings.FrameRoop < 1) __builtin_trap();
    if (settings.DrawNum < 0 || settings.DrawNum > 191) __builtin_trap();
    if (settings.NameEntry.size() != 8) __builtin_trap();
  }
  return 0;
}
