/*
 * Turns chord symbols into pitch classes plus semitone intervals, and those into MIDI notes near a
 * chosen center. ParseChord yields root, bass and intervals; Transposed moves root and bass and
 * leaves the intervals alone, since they are relative to the root. DegreeNote and Voicing pick the
 * octave through Near, so a Chord itself carries no register.
 */
#include "tools/music/chords.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace pelmora::music {
namespace {

// The % operator keeps the sign of the dividend, so -1 % 12 is -1; adding 12 and reducing again
// gives 11.
int Mod12(int v) {
  return ((v % 12) + 12) % 12;
}

// Places pitch class pc at its nearest note to center, within [center - 6, center + 5].
int Near(int pc, int center) {
  int low = center - 6;
  // For pc 7 and center 60, low is 54 and Mod12(-47) is 1, so the result is 55.
  return low + Mod12(pc - low);
}

const std::map<std::string, std::vector<int>>& Qualities() {
  static const std::map<std::string, std::vector<int>> table = {
      {"", {0, 4, 7}},          {"m", {0, 3, 7}},          {"5", {0, 7}},
      {"7", {0, 4, 7, 10}},     {"maj7", {0, 4, 7, 11}},   {"m7", {0, 3, 7, 10}},
      {"mmaj7", {0, 3, 7, 11}}, {"m7b5", {0, 3, 6, 10}},   {"dim", {0, 3, 6}},
      {"dim7", {0, 3, 6, 9}},   {"aug", {0, 4, 8}},        {"sus2", {0, 2, 7}},
      {"sus4", {0, 5, 7}},      {"7sus4", {0, 5, 7, 10}},  {"6", {0, 4, 7, 9}},
      {"m6", {0, 3, 7, 9}},     {"add9", {0, 4, 7, 14}},   {"madd9", {0, 3, 7, 14}},
      {"9", {0, 4, 7, 10, 14}}, {"m9", {0, 3, 7, 10, 14}}, {"maj9", {0, 4, 7, 11, 14}},
  };
  return table;
}

bool Has(const Chord& chord, int interval) {
  return std::find(chord.intervals.begin(), chord.intervals.end(), interval) !=
         chord.intervals.end();
}

// The first of the candidates that the chord holds, else the fallback.
int Pick(const Chord& chord, std::initializer_list<int> candidates, int fallback) {
  for (int c : candidates)
    if (Has(chord, c)) return c;
  return fallback;
}

}  // namespace

std::optional<int> PitchClass(const std::string& name) {
  if (name.empty() || name.size() > 2) return std::nullopt;
  static const int kNatural[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  if (letter < 'a' || letter > 'g') return std::nullopt;
  int pc = kNatural[letter - 'a'];
  if (name.size() == 2) {
    if (name[1] == '#')
      ++pc;
    else if (name[1] == 'b')
      --pc;
    else
      return std::nullopt;
  }
  return Mod12(pc);
}

std::optional<Chord> ParseChord(const std::string& symbol) {
  if (symbol.empty() || symbol[0] < 'A' || symbol[0] > 'G') return std::nullopt;
  size_t pos = 1;
  if (pos < symbol.size() && (symbol[pos] == '#' || symbol[pos] == 'b')) ++pos;
  Chord chord;
  // PitchClass cannot fail here: the letter was checked above, and a second character is included
  // only if it is # or b.
  chord.root = *PitchClass(symbol.substr(0, pos));
  chord.bass = chord.root;
  std::string rest = symbol.substr(pos);
  size_t slash = rest.find('/');
  if (slash != std::string::npos) {
    std::string bassName = rest.substr(slash + 1);
    // PitchClass also accepts lower case, so the capital is required here, as it is for the root.
    if (bassName.empty() || bassName[0] < 'A' || bassName[0] > 'G') return std::nullopt;
    std::optional<int> bass = PitchClass(bassName);
    if (!bass) return std::nullopt;
    chord.bass = *bass;
    rest = rest.substr(0, slash);
  }
  auto quality = Qualities().find(rest);
  if (quality == Qualities().end()) return std::nullopt;
  chord.intervals = quality->second;
  return chord;
}

Chord Transposed(const Chord& chord, int semitones) {
  Chord out = chord;
  out.root = Mod12(chord.root + semitones);
  out.bass = Mod12(chord.bass + semitones);
  return out;
}

int DegreeNote(const Chord& chord, int degree, int center) {
  int root = Near(chord.root, center);
  switch (degree) {
    case 1:
      return Near(chord.bass, center);
    case 2:
      return root + 2;
    case 3:
      // Suspended chords have no third, so their 2 or 5 stands in; a bare fifth chord falls back
      // to the major third.
      return root + Pick(chord, {3, 4, 2, 5}, 4);
    case 4:
      return root + 5;
    case 5:
      return root + Pick(chord, {7, 6, 8}, 7);
    case 6:
      return root + 9;
    case 7:
      // The 9 serves dim7 and also the sixth chords, whose degree 7 is thus their sixth; a plain
      // triad gets 10.
      return root + Pick(chord, {10, 11, 9}, 10);
    case 8:
      return root + 12;
    default:  // 9
      return root + 14;
  }
}

std::vector<int> Voicing(const Chord& chord, int center) {
  std::vector<int> notes;
  for (int interval : chord.intervals) {
    // Placing tones one by one inverts the chord as needed: C major around 60 gives 60, 64 and 55,
    // sorted to 55, 60, 64.
    int note = Near(chord.root + interval, center);
    if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
  }
  std::sort(notes.begin(), notes.end());
  return notes;
}

}  // namespace pelmora::music
