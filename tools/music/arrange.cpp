/*
 * Turns a parsed score into a song: a tempo track followed by one MIDI track per part. Layout runs
 * first and puts the sections and chords on a timeline in ticks, which all later steps read. Each
 * part then goes through three stages that share notes_: Collect renders its slots to notes, Shape
 * applies swing, gaps and overlap rules, and PartTrack writes the events. Randomness comes only
 * from the score's seed and the part's position, so equal scores give equal songs.
 */
#include "tools/music/arrange.h"

#include <algorithm>
#include <optional>

#include "tools/music/chords.h"

namespace pelmora::music {
namespace {

// Channels count from 0, so this is channel 10, the General MIDI percussion channel.
constexpr int kDrumChannel = 9;
// A sixteenth note: drum hits get at most this length unless a hold extends them.
constexpr uint32_t kDrumLength = kTicksPerQuarter / 4;
// Keeps long notes from losing more than a thirty-second note to the articulation gap.
constexpr uint32_t kMaxGap = kTicksPerQuarter / 8;

struct Note {
  uint32_t start = 0;
  uint32_t end = 0;
  int pitch = 0;
  int velocity = 0;
};

// One pass through a section; a form item repeated three times gives three of these. The pointers
// refer into the score.
struct Placed {
  const SectionDef* section = nullptr;
  const FormItem* item = nullptr;
  uint32_t start = 0;
};

// A chord change. An empty chord is a change too: from this tick on no chord is in force.
struct ChordAt {
  uint32_t tick = 0;
  std::optional<Chord> chord;
};

// Small deterministic generator for the velocity jitter, so builds are reproducible.
class Jitter {
 public:
  // Zero would stay zero through every shift and xor, so it is replaced by a fixed non-zero state.
  explicit Jitter(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  // Returns a value from -spread to +spread: for a spread of 3, the state modulo 7 gives 0 to 6,
  // then 3 is subtracted.
  int Next(int spread) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<int>(state_ % static_cast<uint32_t>(2 * spread + 1)) - spread;
  }

 private:
  uint32_t state_;
};

class Arranger {
 public:
  explicit Arranger(const Score& score) : score_(score), barTicks_(BarTicks(score)) {
    // The beat is the meter's unit, except that eighths in threes are counted in dotted quarters:
    // 6/8 has two beats of three eighths each.
    beatTicks_ = kTicksPerQuarter * 4 / score.meterUnit;
    if (score.meterUnit == 8 && score.meterBeats % 3 == 0) beatTicks_ *= 3;
  }

  Song Run() {
    Layout();
    Song song;
    song.division = kTicksPerQuarter;
    song.endTick = end_;
    song.tracks.push_back(TempoTrack());
    int channel = 0;
    for (size_t i = 0; i < score_.parts.size(); ++i) {
      const PartDef& part = score_.parts[i];
      int ch = part.drums ? kDrumChannel : channel++;
      // Melodic parts step over the drum channel: after channel 8 comes 10. Drum parts all share
      // channel 9 and use up no melodic number.
      if (!part.drums && channel == kDrumChannel) ++channel;
      song.tracks.push_back(PartTrack(part, ch, static_cast<uint32_t>(i)));
    }
    return song;
  }

 private:
  void Layout() {
    uint32_t tick = 0;
    for (const FormItem& item : score_.form) {
      const SectionDef& section = score_.sections.at(item.section);
      for (int r = 0; r < item.repeat; ++r) {
        placed_.push_back({&section, &item, tick});
        for (int b = 0; b < section.bars; ++b) {
          const ChordBar& bar = section.chords[b];
          uint32_t barStart = tick + static_cast<uint32_t>(b * barTicks_);
          for (size_t c = 0; c < bar.chords.size(); ++c) {
            ChordAt at;
            // The chords of a bar share it equally: with two, the second starts at half the bar.
            at.tick = barStart + static_cast<uint32_t>(barTicks_ * c / bar.chords.size());
            // "nc" leaves the chord empty, which silences chord-based notes until the next change.
            if (bar.chords[c] != "nc")
              at.chord = Transposed(*ParseChord(bar.chords[c]), section.transpose);
            chords_.push_back(at);
          }
        }
        tick += static_cast<uint32_t>(section.bars * barTicks_);
      }
    }
    end_ = tick;
  }

  // Finds the first change after tick and steps back one, so a chord already counts at its own
  // tick. This relies on chords_ being in time order, as Layout appends it.
  const std::optional<Chord>& ChordAtTick(uint32_t tick) const {
    auto it = std::upper_bound(chords_.begin(), chords_.end(), tick,
                               [](uint32_t t, const ChordAt& c) { return t < c.tick; });
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::optional<Chord> none;
    return it == chords_.begin() ? none : std::prev(it)->chord;
  }

  // Moves the middle of each swing unit and stretches the two halves to fit. With a unit of 480
  // and a swing of 66, the split is 316: tick 240 moves to 316, tick 120 to 158, and tick 480
  // stays. Notes keep their order.
  uint32_t Swing(uint32_t tick) const {
    if (score_.swing == 50) return tick;
    uint64_t unit = static_cast<uint64_t>(score_.swingUnit);
    uint64_t pos = tick % unit;
    uint64_t base = tick - pos;
    uint64_t half = unit / 2;
    uint64_t split = unit * static_cast<uint64_t>(score_.swing) / 100;
    uint64_t warped =
        pos < half ? pos * split / half : split + (pos - half) * (unit - split) / (unit - half);
    return static_cast<uint32_t>(base + warped);
  }

  MidiTrack TempoTrack() const {
    MidiTrack track;
    track.events.push_back(MetaText(0, 0x03, score_.title));
    // MIDI stores the lower number of the meter as a power of two: 1 for halves, 2 for quarters, 3
    // for eighths.
    uint8_t dd = score_.meterUnit == 2 ? 1 : score_.meterUnit == 4 ? 2 : 3;
    uint8_t clocks = beatTicks_ > kTicksPerQuarter ? 36 : 24;
    track.events.push_back(Meta(0, 0x58, {static_cast<uint8_t>(score_.meterBeats), dd, clocks, 8}));
    // Sharps in the key signature by major tonic, counted in semitones from C; negative numbers
    // are flats, so F (5) has -1.
    static const int kSharps[12] = {0, -5, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};
    // A minor key shares the signature of the major key three semitones higher: A minor (9)
    // becomes 12 % 12 = 0, C major.
    int major = score_.keyMinor ? (score_.keyTonic + 3) % 12 : score_.keyTonic;
    track.events.push_back(Meta(0, 0x59,
                                {static_cast<uint8_t>(static_cast<int8_t>(kSharps[major])),
                                 static_cast<uint8_t>(score_.keyMinor ? 1 : 0)}));
    // MIDI wants microseconds per quarter note, in three bytes. A tempo of 120 gives 500000, sent
    // as 07 A1 20.
    uint32_t micros = 60000000u / static_cast<uint32_t>(score_.tempo);
    track.events.push_back(Meta(0, 0x51,
                                {static_cast<uint8_t>(micros >> 16),
                                 static_cast<uint8_t>(micros >> 8), static_cast<uint8_t>(micros)}));
    for (const Placed& p : placed_)
      track.events.push_back(MetaText(p.start, 0x06, p.section->name));
    return track;
  }

  [[noreturn]] void Fail(int line, const std::string& message) const {
    throw ScoreError(score_.file + ":" + std::to_string(line) + ": " + message);
  }

  // How one part's line is placed in one section. For a doubled line, context is the part being
  // doubled, so both choose the same chord notes before the shift.
  struct Lanes {
    const PartDef* context;  // whose centre places chord notes
    int shift;
    int transpose;
    int velocity;  // per cent
  };

  // Appends the pitches a spec stands for at tick. Only absolute notes add the section's transpose
  // here: the chords were already transposed in Layout, and adding it again would move them twice.
  void Resolve(const PitchSpec& spec, uint32_t tick, const Lanes& lanes,
               std::vector<int>& out) const {
    int shift = lanes.shift + 12 * spec.octaves;
    if (spec.kind == PitchSpec::Kind::Absolute) {
      out.push_back(spec.value + lanes.transpose + shift);
      return;
    }
    const std::optional<Chord>& chord = ChordAtTick(tick);
    if (!chord) return;  // chord notes are silent where no chord is in force
    int center = lanes.context->center;
    if (spec.kind == PitchSpec::Kind::Degree) {
      out.push_back(DegreeNote(*chord, spec.value, center) + shift);
      return;
    }
    std::vector<int> voicing = Voicing(*chord, center);
    if (spec.kind == PitchSpec::Kind::AllVoices) {
      for (int n : voicing) out.push_back(n + shift);
      return;
    }
    int index = spec.value - 1;
    int size = static_cast<int>(voicing.size());
    // A voice number beyond the chord wraps around an octave up: voice 4 of a three-note voicing
    // is the first note plus 12.
    out.push_back(voicing[index % size] + 12 * (index / size) + shift);
  }

  // Adds accent, metric weight and jitter to the scaled part velocity. A melodic part at 100 in a
  // section at 80 per cent, accented on the first tick of a bar, gets 80 + 14 + 5 = 99, give or
  // take 3. The lower clamp matters because a note-on with velocity 0 means note-off.
  int Velocity(const PartDef& part, const Lanes& lanes, int accent, uint32_t tick,
               uint32_t barStart, Jitter& jitter) const {
    int v = part.velocity * lanes.velocity / 100;
    if (part.drums)
      v += accent > 0 ? 18 : accent < 0 ? -40 : 0;
    else
      v += accent > 0 ? 14 : accent < 0 ? -22 : 0;
    uint32_t offset = tick - barStart;
    if (offset == 0)
      v += 5;
    else if (offset % static_cast<uint32_t>(beatTicks_) == 0)
      v += 2;
    v += jitter.Next(3);
    return std::clamp(v, 1, 127);
  }

  // Plays slots over [t0, t1). open holds the notes a "-" extends.
  void Render(const std::vector<Slot>& slots, uint32_t t0, uint32_t t1, uint32_t barStart,
              int drumNote, const PartDef& part, const Lanes& lanes, int line,
              std::vector<size_t>& open, Jitter& jitter) {
    uint64_t span = t1 - t0;
    size_t n = slots.size();
    for (size_t i = 0; i < n; ++i) {
      // Both edges are computed from the whole span, so rounding leaves no gap between slots and
      // the last one ends exactly at t1. Seven slots over 480 ticks begin 0 to 68, then 68 to 137.
      uint32_t s = t0 + static_cast<uint32_t>(span * i / n);
      uint32_t e = t0 + static_cast<uint32_t>(span * (i + 1) / n);
      const Slot& slot = slots[i];
      switch (slot.kind) {
        case Slot::Kind::Rest:
          open.clear();
          break;
        case Slot::Kind::Hold:
          // Moves the end of all the notes last struck, so several holds in a row keep extending
          // them.
          for (size_t idx : open) notes_[idx].end = e;
          break;
        case Slot::Kind::Group:
          // The group divides its slot further and shares open, so a hold at its start extends the
          // note before the group.
          Render(slot.group, s, e, barStart, drumNote, part, lanes, line, open, jitter);
          break;
        case Slot::Kind::Notes: {
          open.clear();
          std::vector<int> pitches;
          if (drumNote >= 0) {
            pitches.push_back(drumNote);
          } else {
            for (const PitchSpec& spec : slot.pitches) Resolve(spec, s, lanes, pitches);
          }
          // Drawn once per slot, so the notes of a chord share one velocity.
          int velocity = Velocity(part, lanes, slot.accent, s, barStart, jitter);
          for (int p : pitches) {
            if (p < 0 || p > 127)
              Fail(line, "a note of part \"" + part.name + "\" leaves the MIDI range");
            // Indices rather than pointers, because notes_ may reallocate as it grows.
            open.push_back(notes_.size());
            notes_.push_back({s, drumNote >= 0 ? std::min(e, s + kDrumLength) : e, p, velocity});
          }
          break;
        }
      }
    }
  }

  void Collect(const PartDef& part, uint32_t salt) {
    notes_.clear();
    // The salt gives each part its own jitter sequence. One sequence runs through the whole song,
    // and muted sections draw nothing from it, so muting a section changes the jitter of those
    // after it.
    Jitter jitter(score_.seed * 2654435761u + salt * 40503u + 1);
    std::vector<size_t> open;
    for (const Placed& p : placed_) {
      open.clear();  // nothing is held over a section boundary
      const SectionDef& section = *p.section;
      bool muted =
          std::find(p.item->muted.begin(), p.item->muted.end(), part.name) != p.item->muted.end();
      auto found = section.parts.find(part.name);
      if (muted || found == section.parts.end()) continue;
      const PartLine* line = &found->second;
      Lanes lanes{&part, 0, section.transpose, section.velocity};
      // A doubling plays the other part's bars with its own name, velocity and sound. Only this
      // part's mute was checked, so it still plays where the source is muted.
      if (!line->doubles.empty()) {
        const PartDef* source = nullptr;
        for (const PartDef& d : score_.parts)
          if (d.name == line->doubles) source = &d;
        lanes.context = source;
        lanes.shift = line->shift;
        line = &section.parts.at(line->doubles);
      }
      for (int b = 0; b < section.bars; ++b) {
        // A line shorter than its section repeats: two bars in an eight-bar section play four
        // times.
        const BarItem& item = line->bars[static_cast<size_t>(b) % line->bars.size()];
        uint32_t barStart = p.start + static_cast<uint32_t>(b * barTicks_);
        uint32_t barEnd = barStart + static_cast<uint32_t>(barTicks_);
        if (!item.pattern) {
          // A drum note of -1 makes Render take the pitches from the slots.
          Render(item.literal.slots, barStart, barEnd, barStart, -1, part, lanes, item.literal.line,
                 open, jitter);
          continue;
        }
        for (const Lane& lane : item.pattern->lanes) {
          const Bar& bar = lane.bars[static_cast<size_t>(item.patternBar)];
          if (!part.drums) {
            Render(bar.slots, barStart, barEnd, barStart, -1, part, lanes, bar.line, open, jitter);
          } else {
            // Each drum lane starts every bar with an empty list, so a hold cannot lengthen a hit
            // from another lane or from the previous bar.
            std::vector<size_t> none;
            Render(bar.slots, barStart, barEnd, barStart, lane.drumNote, part, lanes, bar.line,
                   none, jitter);
          }
        }
      }
    }
  }

  // Swing, then the articulation gap, then no two notes of one pitch overlapping (a note-on
  // while the same key sounds would leave a note-off without its note).
  void Shape(const PartDef& part) {
    for (Note& n : notes_) {
      // Both ends are swung, so notes that met before still meet; the gap is taken from the swung
      // length.
      n.start = Swing(n.start);
      n.end = Swing(n.end);
      if (!part.drums) {
        uint32_t length = n.end - n.start;
        // A gate of 90 takes 24 ticks off a 240-tick note, subject to the cap.
        uint32_t gap =
            std::min<uint32_t>(length * static_cast<uint32_t>(100 - part.gate) / 100, kMaxGap);
        n.end -= gap;
      }
    }
    // Groups equal pitches in order of start, so comparing each note with its next neighbour is
    // enough to find overlaps.
    std::stable_sort(notes_.begin(), notes_.end(), [](const Note& a, const Note& b) {
      return a.pitch != b.pitch ? a.pitch < b.pitch : a.start < b.start;
    });
    std::vector<Note> kept;
    for (size_t i = 0; i < notes_.size(); ++i) {
      Note n = notes_[i];
      if (i + 1 < notes_.size() && notes_[i + 1].pitch == n.pitch && notes_[i + 1].start < n.end)
        n.end = notes_[i + 1].start;
      // Of two notes with the same pitch and start, the first is cut to zero length and dropped
      // here; the later one stays.
      if (n.end > n.start) kept.push_back(n);
    }
    notes_.swap(kept);
  }

  MidiTrack PartTrack(const PartDef& part, int channel, uint32_t salt) {
    Collect(part, salt);
    Shape(part);
    MidiTrack track;
    auto ch = static_cast<uint8_t>(channel);
    auto cc = [&](uint8_t controller, int value) {
      MidiEvent e;
      e.data = {static_cast<uint8_t>(0xB0 | ch), controller, static_cast<uint8_t>(value)};
      track.events.push_back(e);
    };
    track.events.push_back(MetaText(0, 0x03, part.name));
    cc(121, 0);  // reset all controllers: every loop starts from the same state
    if (!part.drums) {
      // The bank must be chosen before the program change, which is what applies it.
      cc(0, 0);
      cc(32, 0);
    }
    MidiEvent program;
    program.data = {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(part.program)};
    track.events.push_back(program);
    // A gain above 100 can push the volume past the controller's range: 100 at a gain of 150 would
    // be 150 and is held at 127.
    cc(7, std::min(127, part.volume * score_.gain / 100));
    cc(10, part.pan);
    cc(11, 127);
    cc(91, part.reverb);
    cc(93, part.chorus);
    // notes_ is now sorted by pitch, so these events are not in time order; tick and order carry
    // their place.
    for (const Note& n : notes_) {
      MidiEvent on;
      on.tick = n.start;
      on.order = 2;
      on.data = {static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(n.pitch),
                 static_cast<uint8_t>(n.velocity)};
      MidiEvent off;
      off.tick = n.end;
      // Lower than a note-on's 2, so that at a shared tick the old note ends before a repeat of
      // the same pitch starts.
      off.order = 1;
      off.data = {static_cast<uint8_t>(0x80 | ch), static_cast<uint8_t>(n.pitch), 64};
      track.events.push_back(on);
      track.events.push_back(off);
    }
    return track;
  }

  // Held by reference, as are the pointers in placed_, so the score must outlive the arranger.
  const Score& score_;
  int barTicks_;
  int beatTicks_;
  uint32_t end_ = 0;
  std::vector<Placed> placed_;
  std::vector<ChordAt> chords_;
  std::vector<Note> notes_;
};

}  // namespace

Song Arrange(const Score& score) {
  return Arranger(score).Run();
}

// Ticks divided by the division give quarter notes: 1920 ticks at 480 per quarter are 4 quarters,
// or 2 seconds at a tempo of 120. One tempo holds for the whole song.
double Seconds(const Score& score, const Song& song) {
  return static_cast<double>(song.endTick) / song.division * 60.0 / score.tempo;
}

}  // namespace pelmora::music
