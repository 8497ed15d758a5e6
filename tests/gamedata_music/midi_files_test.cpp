// The eighteen music files the game plays: valid files that loop cleanly when restarted.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "tests/gamedata_music/smf_reader.h"

namespace pelmora::music::testing {
namespace {

constexpr int kDrumChannel = 9;

std::vector<std::string> MusicNames() {
  std::vector<std::string> names = {"select", "nameentry"};
  for (int i = 1; i <= 16; ++i) names.push_back("game" + std::to_string(i));
  return names;
}

// Fixture run once per music name. Each run parses its file anew into smf_, and the helpers below
// only read it.
class MusicFile : public ::testing::TestWithParam<std::string> {
 protected:
  // A failed assertion here makes GoogleTest skip the test body, so tests may read smf_.tracks[0]
  // without checking that the file was read.
  void SetUp() override {
    std::string path = std::string(PELMORA_MIDI_DIR) + "/" + GetParam() + ".mid";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing " << path;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    std::string error;
    ASSERT_TRUE(ParseSmf(bytes, smf_, error)) << path << ": " << error;
    ASSERT_FALSE(smf_.tracks.empty());
  }

  // ParseSmf accepts a track only when its last event is end-of-track, so back() exists and its
  // tick is the track's length.
  uint32_t EndTick(const SmfTrack& track) const { return track.events.back().tick; }

  // Searches track by track, so the result is first in file order, which need not be the earliest
  // tick. The pointer refers into smf_ and is null when no track has the type.
  const SmfEvent* FirstMeta(uint8_t type) const {
    for (const SmfTrack& track : smf_.tracks)
      for (const SmfEvent& e : track.events)
        if (e.status == 0xFF && e.metaType == type) return &e;
    return nullptr;
  }

  // Seconds up to tick, following every tempo change of the file.
  double SecondsAt(uint32_t tick) const {
    // Tempo events are gathered from every track because one tempo applies to all tracks at once.
    // The three data bytes are big-endian: 07 A1 20 gives 500000 microseconds, or 120 quarters a
    // minute.
    std::vector<std::pair<uint32_t, uint32_t>> tempos;  // tick, microseconds per quarter
    for (const SmfTrack& track : smf_.tracks)
      for (const SmfEvent& e : track.events)
        if (e.status == 0xFF && e.metaType == 0x51 && e.data.size() == 3)
          tempos.push_back({e.tick, (uint32_t{e.data[0]} << 16) | (e.data[1] << 8) | e.data[2]});
    // A stable sort keeps file order among changes at one tick. The earlier one then covers zero
    // ticks and adds no time, and the last one sets the tempo from there on.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    double seconds = 0;
    uint32_t at = 0;
    uint32_t micros = 500000;  // the standard's default before any tempo event
    for (const auto& [t, m] : tempos) {
      if (t >= tick) break;
      // Each stretch is charged at the tempo in force before the change. With division 480 and
      // 500000 microseconds, 960 ticks add 960 * 0.5 / 480 = 1 second.
      seconds += (t - at) * (micros / 1e6) / smf_.division;
      at = t;
      micros = m;
    }
    return seconds + (tick - at) * (micros / 1e6) / smf_.division;
  }

  Smf smf_;
};

TEST_P(MusicFile, IsFormatOneWithATempoTrackAndEndedTracks) {
  EXPECT_EQ(smf_.format, 1);
  EXPECT_GT(smf_.division, 0);
  EXPECT_LT(smf_.division, 0x8000) << "ticks per quarter, not SMPTE time";
  ASSERT_GE(smf_.tracks.size(), 5u) << "a tempo track and four instruments at least";
  bool tempo = false;
  for (const SmfEvent& e : smf_.tracks[0].events) {
    EXPECT_TRUE(e.status == 0xFF) << "the tempo track holds meta events only";
    tempo = tempo || e.metaType == 0x51;
  }
  EXPECT_TRUE(tempo);
  for (size_t t = 0; t < smf_.tracks.size(); ++t) {
    const SmfEvent& last = smf_.tracks[t].events.back();
    EXPECT_TRUE(last.status == 0xFF && last.metaType == 0x2F) << "track " << t;
    // The tests below take track 0's end as the end of the whole piece, which holds only while all
    // tracks end together.
    EXPECT_EQ(EndTick(smf_.tracks[t]), EndTick(smf_.tracks[0]))
        << "track " << t << " ends apart from the others";
  }
}

TEST_P(MusicFile, EveryNoteOnHasItsNoteOff) {
  std::vector<SmfNote> notes;
  std::string error;
  ASSERT_TRUE(PairNotes(smf_, notes, error)) << error;
  ASSERT_FALSE(notes.empty());
  for (const SmfNote& n : notes) {
    EXPECT_GT(n.off, n.on) << "zero-length note, key " << n.pitch;
    EXPECT_LE(n.off, EndTick(smf_.tracks[static_cast<size_t>(n.track)]));
  }
}

TEST_P(MusicFile, HasDrumsOnChannelTenAndThreeOtherInstrumentsSetUpAtTheStart) {
  std::vector<SmfNote> notes;
  std::string error;
  ASSERT_TRUE(PairNotes(smf_, notes, error)) << error;
  std::map<int, uint32_t> firstNote;  // channel -> tick
  // Notes come grouped by track, not sorted by time, so the earliest tick of each channel has to
  // be searched for.
  for (const SmfNote& n : notes)
    if (!firstNote.count(n.channel) || n.on < firstNote[n.channel]) firstNote[n.channel] = n.on;
  EXPECT_TRUE(firstNote.count(kDrumChannel)) << "no drums on channel 10";
  // count() is 0 or 1 here, so this leaves the number of channels other than the drums.
  EXPECT_GE(firstNote.size() - firstNote.count(kDrumChannel), 3u);

  // Each loop must start from the same state: controllers reset and the sound chosen before
  // the channel's first note.
  for (const auto& [channel, tick] : firstNote) {
    bool reset = false, program = false;
    for (const SmfTrack& track : smf_.tracks) {
      for (const SmfEvent& e : track.events) {
        // Meta and sysex events carry no channel in their low four bits, so they are dropped
        // before the channel is compared.
        if (e.status >= 0xF0 || (e.status & 0x0F) != channel || e.tick > tick) continue;
        uint8_t kind = e.status & 0xF0;
        // Events are in playing order within a track, so a reset or program stored after the first
        // sounding note does not count, even at the same tick. The break leaves only this track;
        // the channel's setup may still be found in another.
        if (kind == 0x90 && e.data[1] > 0) break;
        // Controller 121 is Reset All Controllers. It must stand at tick 0, not merely before the
        // first note.
        reset = reset || (kind == 0xB0 && e.data[0] == 121 && e.tick == 0);
        program = program || (kind == 0xC0 && e.tick == 0);
      }
    }
    EXPECT_TRUE(reset) << "channel " << channel + 1 << " has no controller reset at the start";
    EXPECT_TRUE(program) << "channel " << channel + 1 << " has no program at the start";
  }
}

TEST_P(MusicFile, LastsHalfAMinuteToTwoAndEndsOnABarWithoutSilence) {
  uint32_t end = EndTick(smf_.tracks[0]);
  double seconds = SecondsAt(end);
  EXPECT_GE(seconds, 30.0);
  EXPECT_LE(seconds, 120.0);

  const SmfEvent* meter = FirstMeta(0x58);
  ASSERT_NE(meter, nullptr);
  ASSERT_EQ(meter->tick, 0u);
  ASSERT_GE(meter->data.size(), 2u);
  // The second meter byte is the beat unit as a power of two. For 6/8 at division 480 the bytes
  // are 6 and 3: 480 * 4 >> 3 = 240 ticks a beat and 1440 a bar. Only this first meter is used, so
  // a piece that changes meter would be measured wrongly.
  uint32_t beat = static_cast<uint32_t>(smf_.division) * 4 >> meter->data[1];
  uint32_t bar = beat * meter->data[0];
  EXPECT_EQ(end % bar, 0u) << "the piece does not end on a bar line";

  // Restarting from the top must not leave a gap: sound right up to the end and from the start.
  std::vector<SmfNote> notes;
  std::string error;
  ASSERT_TRUE(PairNotes(smf_, notes, error)) << error;
  uint32_t firstOn = end, lastOff = 0;
  for (const SmfNote& n : notes) {
    firstOn = std::min(firstOn, n.on);
    lastOff = std::max(lastOff, n.off);
  }
  EXPECT_EQ(firstOn, 0u);
  // Up to one beat of silence is allowed at the end. Adding the beat to lastOff avoids an unsigned
  // subtraction that could wrap.
  EXPECT_GE(lastOff + beat, end) << "silent tail of " << end - lastOff << " ticks";
}

// The name doubles as the test's suffix, where GoogleTest accepts only letters, digits and
// underscores, so a new file name must keep to those.
INSTANTIATE_TEST_SUITE_P(AllMusic, MusicFile, ::testing::ValuesIn(MusicNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace pelmora::music::testing
