// The text form of a piece of music, as parsed from data/music/*.tune (the format is described
// in data/music/README.md). Parsing checks everything it can so that a slip in a score is
// reported with its line, not heard as a wrong note.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelmora::music {

// A fault in a score, with "file:line: " already in its message.
class ScoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One pitch of a slot, still unresolved: absolute, or relative to the chord in force.
struct PitchSpec {
  enum class Kind { Absolute, Degree, Voice, AllVoices };
  Kind kind = Kind::Absolute;
  int value = 0;    // MIDI note (Absolute), degree 1..9 (Degree), voice 1.. (Voice)
  int octaves = 0;  // octave marks: ' up, , down
};

// A slot is an even share of its bar (or of its enclosing group).
struct Slot {
  enum class Kind { Rest, Hold, Notes, Group };
  Kind kind = Kind::Rest;
  std::vector<PitchSpec> pitches;  // Notes
  int accent = 0;                  // -1 soft (? or ghost o), 0, +1 accented (! or X)
  std::vector<Slot> group;         // Group: the slot split evenly again
};

struct Bar {
  std::vector<Slot> slots;
  int line = 0;
};

// A lane is one voice of a pattern: the single line of a melodic pattern, or one drum sound.
struct Lane {
  int drumNote = -1;  // GM percussion note of a drum lane, -1 for melodic
  std::vector<Bar> bars;
};

struct Pattern {
  std::string name;
  bool drum = false;
  int bars = 0;
  std::vector<Lane> lanes;
  int line = 0;
};

struct PartDef {
  std::string name;
  bool drums = false;
  int program = 0;  // GM program, or the kit for drums
  int volume = 100;
  int pan = 64;
  int reverb = 40;
  int chorus = 0;
  int velocity = 96;
  int center = 66;  // chord tones and voicings are placed around this note
  int gate = 92;    // per cent of a note that sounds (the gap is capped, see arrange.cpp)
  int line = 0;
};

// One bar of a part inside a section: a literal bar or one bar of a pattern.
struct BarItem {
  const Pattern* pattern = nullptr;  // null: literal
  int patternBar = 0;
  Bar literal;
};

struct PartLine {
  std::vector<BarItem> bars;
  std::string doubles;  // non-empty: plays the named part's line of the section
  int shift = 0;        // semitones added to every pitch of a doubled line
  int line = 0;
};

struct ChordBar {
  std::vector<std::string> chords;  // symbols, split evenly over the bar; "nc" = none
  int line = 0;
};

struct SectionDef {
  std::string name;
  int bars = 0;
  int transpose = 0;   // semitones for chords and absolute notes
  int velocity = 100;  // per cent
  std::vector<ChordBar> chords;
  std::map<std::string, PartLine> parts;
  int line = 0;
};

struct FormItem {
  std::string section;
  int repeat = 1;
  std::vector<std::string> muted;
  int line = 0;
};

struct Score {
  std::string file;
  std::string title;
  int tempo = 120;  // quarter notes per minute
  int meterBeats = 4;
  int meterUnit = 4;
  int keyTonic = 0;  // pitch class
  bool keyMinor = false;
  int swing = 50;       // per cent of the swing unit taken by its first half
  int swingUnit = 480;  // ticks
  unsigned seed = 1;
  int gain = 100;  // per cent on every part's channel volume: evens out loudness of pieces
  std::vector<PartDef> parts;
  std::map<std::string, std::unique_ptr<Pattern>> patterns;
  std::map<std::string, SectionDef> sections;
  std::vector<FormItem> form;
};

constexpr int kTicksPerQuarter = 480;

// Parses the text of a score; file names the source in error messages.
Score ParseScore(const std::string& text, const std::string& file);

// Ticks in one bar of the score's meter.
int BarTicks(const Score& score);

}  // namespace pelmora::music
