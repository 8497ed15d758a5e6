// The music tool's reading of scores: faults reported with their line, and the notation played
// as written.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/gamedata_music/smf_reader.h"
#include "tools/music/arrange.h"
#include "tools/music/score.h"
#include "tools/music/smf_writer.h"

namespace pelmora::music::testing {
namespace {

const char* kHeader =
    "title Test\n"
    "tempo 120\n"
    "part lead program=80 center=66 gate=100\n"
    "part bass program=33 center=e2 gate=100\n"
    "part drums drums kit=0\n";

std::vector<SmfNote> Play(const std::string& body, Smf* out = nullptr) {
  Score score = ParseScore(std::string(kHeader) + body, "test.tune");
  std::vector<uint8_t> bytes = WriteSmf(Arrange(score));
  Smf smf;
  std::string error;
  EXPECT_TRUE(ParseSmf(bytes, smf, error)) << error;
  std::vector<SmfNote> notes;
  EXPECT_TRUE(PairNotes(smf, notes, error)) << error;
  std::sort(notes.begin(), notes.end(), [](const SmfNote& a, const SmfNote& b) {
    return a.on != b.on ? a.on < b.on : a.pitch < b.pitch;
  });
  if (out) *out = smf;
  return notes;
}

std::vector<SmfNote> OnChannel(const std::vector<SmfNote>& notes, int channel) {
  std::vector<SmfNote> out;
  for (const SmfNote& n : notes)
    if (n.channel == channel) out.push_back(n);
  return out;
}

TEST(MusicScore, FaultsNameTheirLine) {
  struct Case {
    const char* body;
    const char* message;
  };
  // The header takes lines 1 to 5.
  const Case cases[] = {
      {"section A\n chords | Cx |\nend\nform A\n", "test.tune:7: unknown chord \"Cx\""},
      {"section A\n chords | C |\n lead | c5 d5 e5 f5 g5 a5 b5 |\nend\nform A\n",
       "test.tune:8: 7 slots do not divide a bar evenly"},
      {"section A\n chords | C |\n lead | [c5 d5 |\nend\nform A\n", "test.tune:8: \"[\" without"},
      {"section A\n chords | C |\n bass @walk\nend\nform A\n", "test.tune:8: unknown pattern"},
      {"section A\n chords | C | F | G |\n lead | c5 | d5 |\nend\nform A\n",
       "test.tune:8: part \"lead\" has 2 bars, which do not fill the 3 bars"},
      {"section A\n chords | C |\n drums | x . x . |\nend\nform A\n",
       "test.tune:8: drum parts play patterns"},
      {"pattern beat\n kick | x . x . x |\nend\n", "test.tune:7: 5 slots"},
      {"pattern beat\n kick | x . y . |\nend\n", "test.tune:7: drum hits are"},
      {"section A\n chords | C |\nend\nform A B\n", "test.tune:9: unknown section \"B\""},
      {"section A\n chords | C |\n lead | h5 |\nend\nform A\n", "test.tune:8: bad note"},
      {"section A\n chords | C |\nend\n", "no form"},
      {"part more drums\n", "test.tune:6: only one drum part"},
      {"section A\n chords | C |\n lead | c5 |\n bass &lead\n drums &bass\nend\n",
       "test.tune:10: \"drums\" cannot double"},
      {"part pad program=1\nsection A\n chords | C |\n lead | c5 |\n bass &lead\n pad &bass\nend\n",
       "test.tune:11: \"bass\" only doubles another part itself"},
  };
  for (const Case& c : cases) {
    try {
      ParseScore(std::string(kHeader) + c.body, "test.tune");
      ADD_FAILURE() << "accepted: " << c.body;
    } catch (const ScoreError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << "got \"" << e.what() << "\" for: " << c.body;
    }
  }
}

TEST(MusicScore, NotesFollowSlotsHoldsGroupsAndChords) {
  // One bar of 4/4 is 1920 ticks; four slots are quarters.
  std::vector<SmfNote> notes = Play(
      "section A\n"
      " chords | C | Am G |\n"
      " lead | c5 - [d5 e5] . | v - v1' . |\n"
      " bass | 1 5 3 8 | 1 . 1 5, |\n"
      "end\n"
      "form A\n");
  std::vector<SmfNote> lead = OnChannel(notes, 0);
  ASSERT_EQ(lead.size(), 7u);
  EXPECT_EQ(lead[0].pitch, 72);  // c5 held over the second slot
  EXPECT_EQ(lead[0].on, 0u);
  EXPECT_EQ(lead[0].off, 960u);
  EXPECT_EQ(lead[1].pitch, 74);  // the group splits the third quarter in two
  EXPECT_EQ(lead[1].on, 960u);
  EXPECT_EQ(lead[2].pitch, 76);
  EXPECT_EQ(lead[2].on, 1200u);
  EXPECT_EQ(lead[2].off, 1440u);
  // Chord voices sit nearest the centre 66, within [60, 71]: Am is C4 E4 A4.
  EXPECT_EQ(lead[3].pitch, 60);
  EXPECT_EQ(lead[4].pitch, 64);
  EXPECT_EQ(lead[5].pitch, 69);
  EXPECT_EQ(lead[3].on, 1920u);
  EXPECT_EQ(lead[3].off, 2880u);
  // The second half of the bar is G (D4 G4 B4): its lowest voice an octave up.
  EXPECT_EQ(lead[6].pitch, 74);
  EXPECT_EQ(lead[6].on, 2880u);

  std::vector<SmfNote> bass = OnChannel(notes, 1);
  std::vector<int> pitches;
  for (const SmfNote& n : bass) pitches.push_back(n.pitch);
  // Roots within [34, 45] around E2: C2 with its fifth, third and octave; then A2, and under
  // G the root G2 and its fifth an octave down.
  EXPECT_EQ(pitches, (std::vector<int>{36, 43, 40, 48, 45, 43, 38}));
}

TEST(MusicScore, FormRepeatsMutesAndDoublesParts) {
  Smf smf;
  std::vector<SmfNote> notes = Play(
      "pattern beat\n"
      " kick | x . |\n"
      " hat  | x x |\n"
      "end\n"
      "section A transpose=2\n"
      " chords | C |\n"
      " lead | c5 |\n"
      " bass &lead -24\n"
      " drums @beat\n"
      "end\n"
      "form A*2 A(-lead,-drums)\n",
      &smf);
  // Three bars: lead and drums in the first two, the doubled bass in all three.
  EXPECT_EQ(OnChannel(notes, 0).size(), 2u);
  std::vector<SmfNote> bass = OnChannel(notes, 1);
  ASSERT_EQ(bass.size(), 3u);
  EXPECT_EQ(bass[0].pitch, 74 - 24);  // transposed with the section, then shifted
  EXPECT_EQ(bass[2].on, 2u * 1920u);
  std::vector<SmfNote> drums = OnChannel(notes, 9);
  EXPECT_EQ(drums.size(), 6u);  // kick + two hats per bar
  EXPECT_EQ(smf.tracks[0].events.back().tick, 3u * 1920u);
}

TEST(MusicScore, SameKeyTwiceInOneSlotSoundsOnce) {
  // C major's voicing holds C, so "v+1" asks for one key twice at once: one note, not a note-on
  // of a sounding key.
  std::vector<SmfNote> notes = Play(
      "section A\n"
      " chords | C |\n"
      " lead | c5+c5 v+1 |\n"
      "end\n"
      "form A\n");
  std::vector<SmfNote> lead = OnChannel(notes, 0);
  std::vector<int> pitches;
  for (const SmfNote& n : lead) pitches.push_back(n.pitch);
  EXPECT_EQ(pitches, (std::vector<int>{72, 60, 64, 67}));
}

TEST(MusicScore, SwingDelaysTheOffBeat) {
  std::vector<SmfNote> notes = Play(
      "swing 66\n"
      "section A\n"
      " chords | C |\n"
      " lead | c5 d5 e5 f5 g5 a5 b5 c6 |\n"
      "end\n"
      "form A\n");
  std::vector<SmfNote> lead = OnChannel(notes, 0);
  ASSERT_EQ(lead.size(), 8u);
  EXPECT_EQ(lead[0].on, 0u);
  EXPECT_EQ(lead[1].on, 480u * 66 / 100);  // the second eighth of each beat comes late
  EXPECT_EQ(lead[2].on, 480u);
  EXPECT_EQ(lead[7].off, 1920u);
}

}  // namespace
}  // namespace pelmora::music::testing
