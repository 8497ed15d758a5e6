/*
 * Reads the text of a score into a Score, stopping at the first error with a ScoreError that names
 * file and line. The text is first cut into logical lines of tokens; then Run hands them one by
 * one to Directive, which fills the score. Patterns and sections span several lines and advance
 * the same cursor, pos_, up to their "end". Names are looked up as they are met, so parts and
 * patterns must come before the sections that use them, and sections before the form. Bars are
 * checked against the meter read so far, so the meter belongs ahead of them.
 */
#include "tools/music/score.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "tools/music/chords.h"

namespace pelmora::music {
namespace {

// A logical line can join several source lines, so each token keeps its own line number for error
// messages.
struct Token {
  std::string text;
  int line = 0;
};
using Tokens = std::vector<Token>;

// General MIDI percussion names usable as drum lanes.
const std::map<std::string, int>& DrumNotes() {
  static const std::map<std::string, int> table = {
      {"kick", 36},    {"kick2", 35},    {"snare", 38},     {"snare2", 40}, {"rim", 37},
      {"clap", 39},    {"hat", 42},      {"phat", 44},      {"ohat", 46},   {"crash", 49},
      {"crash2", 57},  {"ride", 51},     {"bell", 53},      {"splash", 55}, {"china", 52},
      {"tom1", 50},    {"tom2", 48},     {"tom3", 47},      {"tom4", 45},   {"tom5", 43},
      {"tom6", 41},    {"tamb", 54},     {"cowbell", 56},   {"shaker", 70}, {"cabasa", 69},
      {"clave", 75},   {"hconga", 62},   {"oconga", 63},    {"lconga", 64}, {"hbongo", 60},
      {"lbongo", 61},  {"triangle", 81}, {"otriangle", 80}, {"wood", 76},   {"lwood", 77},
      {"timbale", 65}, {"agogo", 67},    {"vibra", 58},     {"guiro", 73},  {"cuica", 79},
  };
  return table;
}

class Parser {
 public:
  Parser(const std::string& text, const std::string& file) : file_(file) {
    score_.file = file;
    // Split can run in the constructor because the members already have their initial values by
    // then; it is the one place where lines_ grows.
    Split(text);
  }

  Score Run() {
    while (pos_ < lines_.size()) {
      // The reference stays valid while a directive reads further lines, because lines_ no longer
      // changes after construction.
      const Tokens& line = lines_[pos_++];
      Directive(line);
    }
    Finish();
    // The score is moved out, so Run is good for one call. Pattern objects live on the heap and
    // keep their addresses, so the pointers held by part lines survive the move.
    return std::move(score_);
  }

 private:
  // Being noreturn, it lets callers go on to use a value right after its check, with no return in
  // between.
  [[noreturn]] void Fail(int line, const std::string& message) const {
    throw ScoreError(file_ + ":" + std::to_string(line) + ": " + message);
  }

  // Splits the text into logical lines of tokens. A "#" word starts a comment; a line starting with
  // "|" continues the line before it; "|", "[" and "]" are tokens of their own.
  void Split(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
      ++number;
      // "#" opens a comment only at the start of a word: inside one it is a sharp (f#5, C#m)
      for (size_t i = 0; i < raw.size(); ++i) {
        // In "C#m # verse" the first # follows a letter and stays; the second follows a space and
        // cuts the rest off.
        if (raw[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(raw[i - 1])))) {
          raw.erase(i);
          break;
        }
      }
      Tokens tokens;
      std::string word;
      auto flush = [&] {
        if (!word.empty()) tokens.push_back({word, number});
        word.clear();
      };
      for (char c : raw) {
        if (std::isspace(static_cast<unsigned char>(c))) {
          flush();
        } else if (c == '|' || c == '[' || c == ']') {
          flush();
          tokens.push_back({std::string(1, c), number});
        } else {
          word += c;
        }
      }
      flush();
      if (tokens.empty()) continue;
      // With nothing before it, a line starting with "|" is kept as a line of its own, and
      // Directive then rejects it.
      if (tokens[0].text == "|" && !lines_.empty()) {
        // the continuation's opening bar line is the closing one of the line before
        Tokens& previous = lines_.back();
        // Joining "| a |" and "| b |" must give "| a | b |"; keeping both middle bars would look
        // like an empty bar to BarRanges. If the line before has no closing bar, the new one
        // serves as the separator.
        size_t skip = previous.back().text == "|" ? 1 : 0;
        previous.insert(previous.end(), tokens.begin() + static_cast<long>(skip), tokens.end());
      } else {
        lines_.push_back(std::move(tokens));
      }
    }
  }

  int Number(const Token& token, int low, int high, const std::string& what) const {
    const std::string& s = token.text;
    // A lone sign is not skipped, so "-" fails the digit test below; an empty token fails because
    // start equals its size.
    size_t start = (s.size() > 1 && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    // At most six characters, sign included, keep std::stoi from overflowing, and still admit the
    // largest seed, 999999.
    if (start == s.size() || s.size() > 6 ||
        !std::all_of(s.begin() + start, s.end(), [](char c) { return c >= '0' && c <= '9'; }))
      Fail(token.line, what + " \"" + s + "\" is not a number");
    int value = std::stoi(s);
    if (value < low || value > high)
      Fail(token.line,
           what + " " + s + " is outside " + std::to_string(low) + ".." + std::to_string(high));
    return value;
  }

  void Directive(const Tokens& line) {
    const std::string& word = line[0].text;
    int at = line[0].line;
    if (word == "title") {
      std::string title;
      // Tokens are rejoined with single spaces, so runs of blanks in a title collapse to one.
      for (size_t i = 1; i < line.size(); ++i) title += (i > 1 ? " " : "") + line[i].text;
      score_.title = title;
    } else if (word == "tempo") {
      Expect(line, 2);
      score_.tempo = Number(line[1], 40, 300, "tempo");
    } else if (word == "meter") {
      Expect(line, 2);
      Meter(line[1]);
    } else if (word == "key") {
      Expect(line, 3);
      std::optional<int> tonic = PitchClass(line[1].text);
      if (!tonic) Fail(at, "unknown key \"" + line[1].text + "\"");
      if (line[2].text != "major" && line[2].text != "minor")
        Fail(at, "key mode must be major or minor");
      score_.keyTonic = *tonic;
      score_.keyMinor = line[2].text == "minor";
    } else if (word == "swing") {
      if (line.size() != 2 && line.size() != 3) Fail(at, "swing takes a per cent and a unit");
      score_.swing = Number(line[1], 50, 75, "swing");
      int unit = line.size() == 3 ? Number(line[2], 4, 8, "swing unit") : 4;
      // The range 4..8 also lets 5, 6 and 7 through, hence the second test.
      if (unit != 4 && unit != 8) Fail(at, "swing unit must be 4 or 8");
      // Stored in ticks: unit 4 gives one quarter note, unit 8 half of that.
      score_.swingUnit = kTicksPerQuarter * 4 / unit;
    } else if (word == "gain") {
      Expect(line, 2);
      score_.gain = Number(line[1], 10, 300, "gain");
    } else if (word == "seed") {
      Expect(line, 2);
      score_.seed = static_cast<unsigned>(Number(line[1], 0, 999999, "seed"));
    } else if (word == "part") {
      Part(line);
    } else if (word == "pattern") {
      PatternDef(line);
    } else if (word == "section") {
      Section(line);
    } else if (word == "form") {
      Form(line);
    } else {
      Fail(at, "unknown directive \"" + word + "\"");
    }
  }

  void Expect(const Tokens& line, size_t count) const {
    if (line.size() != count)
      Fail(line[0].line, line[0].text + " takes " + std::to_string(count - 1) + " value(s)");
  }

  void Meter(const Token& token) {
    size_t slash = token.text.find('/');
    if (slash == std::string::npos) Fail(token.line, "meter must look like 4/4");
    Token beats{token.text.substr(0, slash), token.line};
    Token unit{token.text.substr(slash + 1), token.line};
    score_.meterBeats = Number(beats, 1, 12, "meter");
    score_.meterUnit = Number(unit, 2, 8, "meter unit");
    // Number has limited the unit to 2..8; this leaves the note values among them.
    if (score_.meterUnit != 2 && score_.meterUnit != 4 && score_.meterUnit != 8)
      Fail(token.line, "meter unit must be 2, 4 or 8");
  }

  // The pointer refers into score_.parts and holds only until another part is added.
  const PartDef* FindPart(const std::string& name) const {
    for (const PartDef& p : score_.parts)
      if (p.name == name) return &p;
    return nullptr;
  }

  void Part(const Tokens& line) {
    if (line.size() < 2) Fail(line[0].line, "part needs a name");
    PartDef part;
    part.name = line[1].text;
    part.line = line[0].line;
    // "chords" is reserved because it opens the chord line inside a section, where other lines
    // start with a part name.
    if (part.name == "chords" || FindPart(part.name))
      Fail(part.line, "part name \"" + part.name + "\" is taken");
    for (size_t i = 2; i < line.size(); ++i) {
      const Token& t = line[i];
      if (t.text == "drums") {
        part.drums = true;
        continue;
      }
      size_t eq = t.text.find('=');
      if (eq == std::string::npos) Fail(t.line, "part option \"" + t.text + "\" needs a value");
      std::string key = t.text.substr(0, eq);
      Token value{t.text.substr(eq + 1), t.line};
      if (key == "program" || key == "kit") {
        part.program = Number(value, 0, 127, key);
      } else if (key == "volume") {
        part.volume = Number(value, 0, 127, key);
      } else if (key == "pan") {
        part.pan = Number(value, 0, 127, key);
      } else if (key == "reverb") {
        part.reverb = Number(value, 0, 127, key);
      } else if (key == "chorus") {
        part.chorus = Number(value, 0, 127, key);
      } else if (key == "velocity") {
        part.velocity = Number(value, 1, 127, key);
      } else if (key == "gate") {
        part.gate = Number(value, 10, 100, key);
      } else if (key == "octave") {
        // Octave 4 gives 12 * 5 + 6 = 66. Notes placed within [center - 6, center + 5] then span
        // 60..71, exactly one octave from C to B.
        part.center = 12 * (Number(value, 0, 8, key) + 1) + 6;
      } else if (key == "center") {
        int octave = 4;
        // A note name starts with a letter from a to g, so a leading digit tells a MIDI number
        // from a note such as c4. An empty value goes to Absolute, which rejects it.
        bool numeric = !value.text.empty() && value.text[0] >= '0' && value.text[0] <= '9';
        part.center = numeric ? Number(value, 12, 115, key) : Absolute(value, octave);
      } else {
        Fail(t.line, "unknown part option \"" + key + "\"");
      }
    }
    for (const PartDef& p : score_.parts)
      if (p.drums && part.drums) Fail(part.line, "only one drum part fits on channel 10");
    // Of the 16 MIDI channels one is kept for drums, so the sixteenth melodic part is refused.
    size_t melodic = std::count_if(score_.parts.begin(), score_.parts.end(),
                                   [](const PartDef& p) { return !p.drums; });
    if (!part.drums && melodic >= 15) Fail(part.line, "more melodic parts than channels");
    score_.parts.push_back(part);
  }

  // An absolute note such as c4, f#5, bb3 or eb (octave kept from the note before).
  int Absolute(const Token& token, int& octave) const {
    const std::string& s = token.text;
    if (s.empty() || s[0] < 'a' || s[0] > 'g') Fail(token.line, "bad note \"" + s + "\"");
    static const int kNatural[7] = {9, 11, 0, 2, 4, 5, 7};
    int pc = kNatural[s[0] - 'a'];
    size_t i = 1;
    // The first letter is consumed already, so in bb3 the second b is the flat, while a lone b is
    // the note B.
    if (i < s.size() && (s[i] == '#' || s[i] == 'b')) {
      pc += s[i] == '#' ? 1 : -1;
      ++i;
    }
    if (i < s.size()) {
      if (i + 1 != s.size() || s[i] < '0' || s[i] > '9') Fail(token.line, "bad note \"" + s + "\"");
      octave = s[i] - '0';
    }
    // c4 gives 12 * 5 + 0 = 60. The octave digit goes with the letter, so cb4 is 59 and not 71. At
    // the top, g9 is 127 and g#9 is refused.
    int note = 12 * (octave + 1) + pc;
    if (note < 0 || note > 127) Fail(token.line, "note \"" + s + "\" is out of range");
    return note;
  }

  // Reads one pitch: a digit is a chord degree, v with or without a number refers to chord voices,
  // and anything else is tried as an absolute note. Degrees and voices leave octave untouched, so
  // they do not disturb the octave carried between absolute notes.
  PitchSpec Pitch(const Token& token, int& octave) const {
    std::string s = token.text;
    PitchSpec spec;
    int marks = 0;
    // Marks are stripped from the end and add up: 5,, gives -2 and 1' gives +1, while a pair of
    // opposite marks cancels out.
    while (!s.empty() && (s.back() == '\'' || s.back() == ',')) {
      marks += s.back() == '\'' ? 1 : -1;
      s.pop_back();
    }
    spec.octaves = marks;
    if (s.empty()) Fail(token.line, "bad note \"" + token.text + "\"");
    if (s[0] >= '1' && s[0] <= '9') {
      if (s.size() != 1) Fail(token.line, "bad degree \"" + token.text + "\"");
      spec.kind = PitchSpec::Kind::Degree;
      spec.value = s[0] - '0';
    } else if (s[0] == 'v') {
      if (s.size() == 1) {
        spec.kind = PitchSpec::Kind::AllVoices;
      } else {
        spec.kind = PitchSpec::Kind::Voice;
        spec.value = Number({s.substr(1), token.line}, 1, 9, "voice");
      }
    } else {
      // Absolute notes state their octave with a digit, so marks that do not cancel are an error
      // here.
      if (marks != 0) Fail(token.line, "octave marks belong to chord notes: \"" + s + "\"");
      spec.value = Absolute({s, token.line}, octave);
    }
    return spec;
  }

  Slot NoteSlot(const Token& token, bool drum, int& octave) const {
    Slot slot;
    const std::string& s = token.text;
    if (s == ".") return slot;
    if (drum) {
      if (s != "x" && s != "X" && s != "o")
        Fail(token.line, "drum hits are x, X, o or .: \"" + s + "\"");
      slot.kind = Slot::Kind::Notes;
      slot.accent = s == "X" ? 1 : s == "o" ? -1 : 0;
      // One default pitch stands for the hit; the note to sound is kept in the lane's drumNote.
      slot.pitches.push_back({});
      return slot;
    }
    if (s == "-") {
      slot.kind = Slot::Kind::Hold;
      return slot;
    }
    std::string body = s;
    // The accent is the last character and applies to the whole slot: "1+3+5'!" becomes three
    // pitches, the third an octave up, with accent 1. A lone "!" leaves an empty body, which Pitch
    // rejects.
    if (body.back() == '!' || body.back() == '?') {
      slot.accent = body.back() == '!' ? 1 : -1;
      body.pop_back();
    }
    slot.kind = Slot::Kind::Notes;
    size_t start = 0;
    while (true) {
      size_t plus = body.find('+', start);
      // Without a further plus, npos as the length takes the rest. A stray plus, as in "1+",
      // yields an empty piece and fails in Pitch.
      std::string piece = body.substr(start, plus == std::string::npos ? plus : plus - start);
      slot.pitches.push_back(Pitch({piece, token.line}, octave));
      if (plus == std::string::npos) break;
      start = plus + 1;
    }
    return slot;
  }

  // Slots from tokens[i..end), "[" ... "]" making a group slot.
  std::vector<Slot> Slots(const Tokens& tokens, size_t& i, size_t end, bool drum, int& octave,
                          bool inGroup) const {
    std::vector<Slot> slots;
    while (i < end) {
      const Token& t = tokens[i];
      if (t.text == "]") {
        if (!inGroup) Fail(t.line, "\"]\" without \"[\"");
        ++i;
        if (slots.empty()) Fail(t.line, "empty group");
        return slots;
      }
      ++i;
      if (t.text == "[") {
        Slot group;
        group.kind = Slot::Kind::Group;
        group.group = Slots(tokens, i, end, drum, octave, true);
        slots.push_back(std::move(group));
      } else {
        slots.push_back(NoteSlot(t, drum, octave));
      }
    }
    // Running out of tokens inside a group means it was not closed within its bar, since end is
    // the bar's end.
    if (inGroup) Fail(tokens[end - 1].line, "\"[\" without \"]\"");
    return slots;
  }

  // Slot counts a bar may have: whole shares of sixteenth or of triplet-eighth grids, so that a
  // miscounted bar (7 slots in 4/4) is an error rather than an odd rhythm.
  bool CountFits(size_t count) const {
    int bar = BarTicks(score_);
    // The factor 2 admits one finer level. A 4/4 bar gives 32 here and 24 for triplets: 6 slots
    // fit the second, 32 the first, and 7 neither.
    int sixteenths = bar / (kTicksPerQuarter / 4) * 2;
    int triplets = bar / (kTicksPerQuarter / 3) * 2;
    int c = static_cast<int>(count);
    // A count of zero would divide by zero; the callers pass bars from BarRanges, which hold at
    // least one token, and Slots rejects empty groups.
    return (bar % (kTicksPerQuarter / 4) == 0 && sixteenths % c == 0) ||
           (bar % (kTicksPerQuarter / 3) == 0 && triplets % c == 0);
  }

  Bar ParseBar(const Tokens& tokens, size_t begin, size_t end, bool drum, int& octave) const {
    Bar bar;
    bar.line = tokens[begin].line;
    size_t i = begin;
    bar.slots = Slots(tokens, i, end, drum, octave, false);
    // Only the top level is counted; the slots inside a group may be any number from one up.
    if (!CountFits(bar.slots.size()))
      Fail(bar.line, std::to_string(bar.slots.size()) + " slots do not divide a bar evenly");
    return bar;
  }

  // Splits tokens[from..] at "|" into bar token ranges; the line must start with "|".
  std::vector<std::pair<size_t, size_t>> BarRanges(const Tokens& tokens, size_t from) const {
    std::vector<std::pair<size_t, size_t>> ranges;
    if (from >= tokens.size()) Fail(tokens[0].line, "no bars given");
    if (tokens[from].text != "|") Fail(tokens[from].line, "bars start with \"|\"");
    size_t start = from + 1;
    // The loop runs one step past the last token to flush a final bar without its closing "|",
    // which the check after the loop then reports. For "| a | b |" after a name, the ranges are
    // {2, 3} and {4, 5}.
    for (size_t i = from + 1; i <= tokens.size(); ++i) {
      if (i == tokens.size() || tokens[i].text == "|") {
        if (i > start) {
          ranges.push_back({start, i});
        } else if (i < tokens.size()) {
          Fail(tokens[i].line, "empty bar");
        }
        start = i + 1;
      }
    }
    if (tokens.back().text != "|") Fail(tokens.back().line, "the last bar must end with \"|\"");
    return ranges;
  }

  void PatternDef(const Tokens& line) {
    if (line.size() < 2) Fail(line[0].line, "pattern needs a name");
    // The pattern is allocated on its own so that part lines can keep a plain pointer to it while
    // the score grows and is moved.
    auto pattern = std::make_unique<Pattern>();
    pattern->name = line[1].text;
    pattern->line = line[0].line;
    if (score_.patterns.count(pattern->name))
      Fail(pattern->line, "pattern \"" + pattern->name + "\" is defined twice");
    // Anything after the name makes this a melodic pattern on one logical line; a bare name opens
    // a block of drum lanes.
    if (line.size() > 2) {
      Lane lane;
      // Declared outside the loop, the octave carries over from bar to bar of the pattern.
      int octave = 4;
      for (auto [b, e] : BarRanges(line, 2))
        lane.bars.push_back(ParseBar(line, b, e, false, octave));
      pattern->bars = static_cast<int>(lane.bars.size());
      pattern->lanes.push_back(std::move(lane));
    } else {
      pattern->drum = true;
      while (true) {
        if (pos_ >= lines_.size()) Fail(pattern->line, "pattern without \"end\"");
        // Advancing pos_ here consumes the lane, so Run does not see it as a directive.
        const Tokens& voice = lines_[pos_++];
        if (voice[0].text == "end") break;
        auto note = DrumNotes().find(voice[0].text);
        if (note == DrumNotes().end())
          Fail(voice[0].line, "unknown drum \"" + voice[0].text + "\"");
        Lane lane;
        lane.drumNote = note->second;
        int octave = 4;
        for (auto [b, e] : BarRanges(voice, 1))
          lane.bars.push_back(ParseBar(voice, b, e, true, octave));
        // Zero bars means no length has been set yet, so the first lane sets it and later ones
        // must match.
        if (pattern->bars != 0 && pattern->bars != static_cast<int>(lane.bars.size()))
          Fail(voice[0].line, "drum lanes of a pattern differ in length");
        pattern->bars = static_cast<int>(lane.bars.size());
        pattern->lanes.push_back(std::move(lane));
      }
      if (pattern->lanes.empty()) Fail(pattern->line, "drum pattern without drums");
    }
    // std::move is just a cast, so pattern->name can still be read for the lookup; ownership
    // passes in the assignment that follows.
    score_.patterns[pattern->name] = std::move(pattern);
  }

  // A line takes one of three shapes: &name with an optional shift, a row of @patterns, or bars
  // between "|". The first returns early with no bars, and the other two share the loop below, so
  // @name also works as a bar of its own among written ones.
  PartLine ParsePartLine(const Tokens& line, const PartDef& part) const {
    PartLine out;
    out.line = line[0].line;
    if (line.size() >= 2 && line[1].text.size() > 1 && line[1].text[0] == '&') {
      out.doubles = line[1].text.substr(1);
      const PartDef* source = FindPart(out.doubles);
      // Whether the source plays in this section is not known yet, as its line may follow; Section
      // checks that at its end.
      if (!source || source->drums || part.drums || out.doubles == part.name)
        Fail(out.line, "\"" + part.name + "\" cannot double \"" + out.doubles + "\"");
      if (line.size() == 3) out.shift = Number(line[2], -48, 48, "shift");
      if (line.size() > 3) Fail(out.line, "a doubled line takes only a shift");
      return out;
    }
    // Undoes the octave formula of Part: center 66 gives 66 / 12 - 1 = 4. Notes without a digit
    // thus start in the part's own octave.
    int octave = part.center / 12 - 1;
    std::vector<std::pair<size_t, size_t>> ranges;
    if (line.size() >= 2 && line[1].text[0] == '@') {
      // "part @a @b*2": patterns one after another, no bar lines needed
      for (size_t i = 1; i < line.size(); ++i) {
        if (line[i].text[0] != '@') Fail(line[i].line, "expected a pattern (@name)");
        ranges.push_back({i, i + 1});
      }
    } else {
      ranges = BarRanges(line, 1);
    }
    for (auto [b, e] : ranges) {
      const Token& first = line[b];
      if (e == b + 1 && first.text[0] == '@') {
        std::string name = first.text.substr(1);
        int times = 1;
        size_t star = name.find('*');
        if (star != std::string::npos) {
          times = Number({name.substr(star + 1), first.line}, 1, 64, "repeat");
          name = name.substr(0, star);
        }
        auto found = score_.patterns.find(name);
        if (found == score_.patterns.end()) Fail(first.line, "unknown pattern \"" + name + "\"");
        const Pattern* pattern = found->second.get();
        if (pattern->drum != part.drums)
          Fail(first.line, "pattern \"" + name + "\" does not suit part \"" + part.name + "\"");
        for (int t = 0; t < times; ++t)
          for (int k = 0; k < pattern->bars; ++k) out.bars.push_back({pattern, k, {}});
      } else if (e == b + 1 && first.text == "%") {
        if (out.bars.empty())
          Fail(first.line, "\"%\" repeats the bar before it, and there is none");
        // After a pattern of several bars, this repeats its last bar, not the whole pattern.
        out.bars.push_back(out.bars.back());
      } else {
        if (part.drums) Fail(first.line, "drum parts play patterns (@name)");
        out.bars.push_back({nullptr, 0, ParseBar(line, b, e, false, octave)});
      }
    }
    return out;
  }

  std::vector<ChordBar> ParseChords(const Tokens& line) const {
    std::vector<ChordBar> bars;
    for (auto [b, e] : BarRanges(line, 1)) {
      ChordBar bar;
      bar.line = line[b].line;
      if (e == b + 1 && line[b].text == "%") {
        if (bars.empty()) Fail(bar.line, "\"%\" repeats the bar before it, and there is none");
        bars.push_back(bars.back());
        continue;
      }
      for (size_t i = b; i < e; ++i) {
        const std::string& symbol = line[i].text;
        // "nc" is let through although it is no chord symbol. Symbols are parsed here just as a
        // check and stored as text.
        if (symbol != "nc" && !ParseChord(symbol))
          Fail(line[i].line, "unknown chord \"" + symbol + "\"");
        bar.chords.push_back(symbol);
      }
      // Chords share a bar evenly under the same rule as slots: 3 in a 4/4 bar divide 24 and pass,
      // 5 divide neither 24 nor 32.
      if (!CountFits(bar.chords.size()))
        Fail(bar.line, std::to_string(bar.chords.size()) + " chords do not divide a bar evenly");
      bars.push_back(std::move(bar));
    }
    return bars;
  }

  void Section(const Tokens& header) {
    if (header.size() < 2) Fail(header[0].line, "section needs a name");
    SectionDef section;
    section.name = header[1].text;
    section.line = header[0].line;
    if (score_.sections.count(section.name))
      Fail(section.line, "section \"" + section.name + "\" is defined twice");
    for (size_t i = 2; i < header.size(); ++i) {
      const Token& t = header[i];
      if (t.text == "like") {
        if (i + 1 >= header.size()) Fail(t.line, "like needs a section");
        // The increment also skips the section name, so the loop does not take it for an option.
        auto base = score_.sections.find(header[++i].text);
        if (base == score_.sections.end())
          Fail(t.line, "unknown section \"" + header[i].text + "\"");
        // Chords and part lines are copied as a starting point, and lines in the body replace them
        // one by one. Transpose and velocity are not inherited.
        section.chords = base->second.chords;
        section.parts = base->second.parts;
      } else if (t.text.rfind("transpose=", 0) == 0) {
        // 10 is the length of "transpose="; rfind with position 0 tests for a prefix.
        section.transpose = Number({t.text.substr(10), t.line}, -12, 12, "transpose");
      } else if (t.text.rfind("vel=", 0) == 0) {
        section.velocity = Number({t.text.substr(4), t.line}, 10, 200, "vel");
      } else {
        Fail(t.line, "unknown section option \"" + t.text + "\"");
      }
    }
    while (true) {
      if (pos_ >= lines_.size()) Fail(section.line, "section without \"end\"");
      const Tokens& line = lines_[pos_++];
      const std::string& word = line[0].text;
      if (word == "end") break;
      if (word == "chords") {
        section.chords = ParseChords(line);
        continue;
      }
      const PartDef* part = FindPart(word);
      if (!part) Fail(line[0].line, "unknown part \"" + word + "\"");
      section.parts[word] = ParsePartLine(line, *part);
    }
    // These checks wait for "end" because inherited and new lines may come in any order. New
    // chords of another length are thus also tested against inherited parts.
    if (section.chords.empty())
      Fail(section.line, "section \"" + section.name + "\" has no chords");
    section.bars = static_cast<int>(section.chords.size());
    for (const auto& [name, part] : section.parts) {
      int bars = static_cast<int>(part.bars.size());
      // Shorter lines must go into the section a whole number of times: 4 bars fit 16, 3 do not
      // fit 8. Testing for zero first keeps the modulo from dividing by zero; doubled lines have
      // no bars of their own and are exempt.
      if (part.doubles.empty() && (bars == 0 || section.bars % bars != 0 || bars > section.bars))
        Fail(part.line, "part \"" + name + "\" has " + std::to_string(bars) +
                            " bars, which do not fill the " + std::to_string(section.bars) +
                            " bars of section \"" + section.name + "\"");
    }
    for (const auto& [name, part] : section.parts)
      if (!part.doubles.empty()) {
        auto source = section.parts.find(part.doubles);
        if (source == section.parts.end())
          Fail(part.line,
               "\"" + part.doubles + "\" does not play in section \"" + section.name + "\"");
        // Doubling goes one level deep, which rules out chains and circles of parts doubling each
        // other.
        if (!source->second.doubles.empty())
          Fail(part.line, "\"" + part.doubles + "\" only doubles another part itself");
      }
    score_.sections[section.name] = std::move(section);
  }

  // Items are appended, so several form lines make one longer form. An item such as
  // A(-lead,-bass)*2 is taken apart from the right: repeat, muted parts, section name.
  void Form(const Tokens& line) {
    for (size_t i = 1; i < line.size(); ++i) {
      const Token& t = line[i];
      FormItem item;
      item.line = t.line;
      std::string s = t.text;
      size_t star = s.rfind('*');
      // A star with a ")" after it lies inside the mute list and belongs to a part name, so it is
      // not taken as a repeat.
      if (star != std::string::npos && s.find(')', star) == std::string::npos) {
        item.repeat = Number({s.substr(star + 1), t.line}, 1, 64, "repeat");
        s = s.substr(0, star);
      }
      size_t open = s.find('(');
      if (open != std::string::npos) {
        if (s.back() != ')') Fail(t.line, "bad form item \"" + t.text + "\"");
        // The length leaves out the section name and both parentheses: for "A(-lead)", 8 - 1 - 2 =
        // 5 characters, "-lead".
        std::string inner = s.substr(open + 1, s.size() - open - 2);
        s = s.substr(0, open);
        std::stringstream list(inner);
        std::string muted;
        while (std::getline(list, muted, ',')) {
          if (muted.size() < 2 || muted[0] != '-' || !FindPart(muted.substr(1)))
            Fail(t.line, "form mutes parts as (-name,-name): \"" + t.text + "\"");
          item.muted.push_back(muted.substr(1));
        }
      }
      if (!score_.sections.count(s)) Fail(t.line, "unknown section \"" + s + "\"");
      item.section = s;
      score_.form.push_back(item);
    }
  }

  void Finish() {
    int last = lines_.empty() ? 1 : lines_.back().back().line;
    if (score_.parts.empty()) Fail(last, "no parts");
    if (score_.form.empty()) Fail(last, "no form");
    if (score_.title.empty()) Fail(1, "no title");
  }

  std::string file_;
  std::vector<Tokens> lines_;
  // Index of the next unread logical line, advanced by Run, PatternDef and Section.
  size_t pos_ = 0;
  Score score_;
};

}  // namespace

int BarTicks(const Score& score) {
  // Multiplying first avoids rounding: 6/8 gives 6 * 4 / 8 = 3 quarters, while 4 / 8 on its own
  // would be 0.
  return score.meterBeats * kTicksPerQuarter * 4 / score.meterUnit;
}

Score ParseScore(const std::string& text, const std::string& file) {
  return Parser(text, file).Run();
}

}  // namespace pelmora::music
