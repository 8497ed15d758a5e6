// Expands a parsed score (form, sections, patterns, chords) into the tracks of a MIDI file.
#pragma once

#include "tools/music/score.h"
#include "tools/music/smf_writer.h"

namespace pelmora::music {

// Track 0 carries title, meter, key, tempo and section markers; then one track per part in
// the order the parts are declared. Melodic parts take channels 1.. (skipping 10), the drum
// part channel 10. Throws ScoreError for notes that fall outside the MIDI range.
Song Arrange(const Score& score);

// Length of the arranged piece in seconds.
double Seconds(const Score& score, const Song& song);

}  // namespace pelmora::music
