/*
 * Picks a soundfont path by testing candidates on disk, and reports failure as an empty string.
 */
#include "platform/audio/soundfont_search.h"

#include <unistd.h>

#include <filesystem>

namespace pelmora::audio {
namespace {

bool Readable(const std::string& path) {
  std::error_code ec;
  // The error_code overload makes a missing path yield false instead of throwing.
  return std::filesystem::is_regular_file(path, ec) && access(path.c_str(), R_OK) == 0;
}

}  // namespace

const std::vector<std::string>& SoundFontSearchPaths() {
  static const std::vector<std::string> paths = {
      "/usr/share/sounds/sf2/TimGM6mb.sf2",
      "/usr/share/sounds/sf2/default-GM.sf2",
      "/usr/share/sounds/sf2/FluidR3_GM.sf2",
      "/usr/share/soundfonts/default.sf2",
  };
  return paths;
}

std::string FindSoundFont(const std::string& choice) {
  // An explicit choice that cannot be read does not fall back to the search paths.
  if (!choice.empty()) return Readable(choice) ? choice : std::string();
  for (const std::string& path : SoundFontSearchPaths()) {
    if (Readable(path)) return path;
  }
  return {};
}

}  // namespace pelmora::audio
