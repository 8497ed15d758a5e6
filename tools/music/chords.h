// Chord symbols (Am, F#m7b5, G/B, Csus4 ...) and how chord-relative notes are placed.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pelmora::music {

struct Chord {
  int root = 0;                // pitch class
  int bass = 0;                // pitch class of the lowest note (slash chords), else root
  std::vector<int> intervals;  // semitones above the root, ascending, starting with 0
};

// Parses a chord symbol; nullopt when it is not one.
std::optional<Chord> ParseChord(const std::string& symbol);

Chord Transposed(const Chord& chord, int semitones);

// Degree 1 is the bass (the root unless a slash names another), 3, 5 and 7 are the chord's
// own third, fifth and seventh, 2, 4, 6, 8 and 9 fixed steps above the root. The root is
// placed within [center - 6, center + 5]; the result is a MIDI note.
int DegreeNote(const Chord& chord, int degree, int center);

// The chord in close position around center: each chord tone at its nearest place within
// [center - 6, center + 5], ascending.
std::vector<int> Voicing(const Chord& chord, int center);

// Pitch class of a note name such as "C", "F#", "Bb" (case-insensitive); nullopt otherwise.
std::optional<int> PitchClass(const std::string& name);

}  // namespace pelmora::music
