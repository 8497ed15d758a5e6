// Where the sequencer finds its General MIDI soundfont.
#pragma once

#include <string>
#include <vector>

namespace pelmora::audio {

// Debian's places, in the order they are tried (the small TimGM6mb first).
const std::vector<std::string>& SoundFontSearchPaths();

// The soundfont to load: choice itself when it is not empty (a test's own file; "" back when
// it does not exist), otherwise the first of the search paths that is a readable file.
std::string FindSoundFont(const std::string& choice);

}  // namespace pelmora::audio
