// The MIDI sequencer over FluidSynth and the system's General MIDI soundfont: a piece made
// in the test opens, sounds, ends at its last event and says so once; stops, rewinds and
// files it cannot play.
#include <gtest/gtest.h>

#include <dirent.h>

#include <random>

#include "platform/audio/fluid_sequencer.h"
#include "tests/platform_audio/audio_rig.h"
#include "tests/platform_audio/midi_builder.h"

namespace pelmora::audio::testing {
namespace {

// Plays small MIDI pieces built in memory through the sequencer and checks the samples that come
// out. Fixture tests write the bytes to a file, open it, then call Render by hand, so time is
// counted in rendered frames and not by a clock. The sequencer's end handler raises a counter in
// the fixture, and the render loop watches that counter to measure how long a piece ran. The
// mixing test builds its own audio systems instead, to compare two separate renders.
constexpr uint32_t kRate = 44100;
// 441 frames, an exact division, so adding 10 ms a step builds up no rounding error.
constexpr uint32_t k10Ms = kRate / 100;

// One piano note of 100 ms (96 ticks).
std::vector<uint8_t> TinyPiece() {
  MidiTrack t;
  t.Event(0, {0xC0, 0}).Note(0, 60, 96).End();
  return MidiFile({t});
}

// Twenty notes, one every 100 ms, on two tracks: 2 s.
std::vector<uint8_t> TwoSecondPiece() {
  MidiTrack tempo;
  // 0x07A120 is 500,000 microseconds a quarter note. The track ends at tick 1920, which is 20
  // notes of 96 ticks, so both tracks finish together.
  tempo.Event(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}).End(1920);  // 120 a minute
  MidiTrack notes;
  notes.Event(0, {0xC0, 11});
  for (int i = 0; i < 20; ++i) notes.Note(0, uint8_t(60 + i % 12), 96);
  notes.End();
  return MidiFile({tempo, notes});
}

class SequencerTest : public AudioRig {
 protected:
  void SetUp() override {
    AudioRig::SetUp();
    // The base SetUp has to come first, because seq() goes through device.
    seq().SetEndHandler([this] { ++ends; });
  }

  MusicSequencer& seq() { return device->Sequencer(); }

  // Reports the error text here but also returns the result: gtest's fatal assertions need a void
  // function, so callers that cannot go on wrap this in ASSERT_TRUE.
  bool Open(const std::vector<uint8_t>& bytes, const std::string& name = "piece.mid") {
    std::string error;
    const bool ok = seq().Open(WriteFile(name, bytes), error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }

  // Renders in 10 ms steps until the end handler has run or limitMs pass; the time taken.
  uint32_t RenderUntilEnd(uint32_t limitMs, int* peak = nullptr) {
    // Compared with the count on entry, not with zero, so a second run in the same test is timed
    // too. If the end never comes the result is limitMs rounded up to the next 10, which the
    // callers' upper bounds reject. The peak is only ever raised, so the caller sets it to zero
    // first.
    const int before = ends;
    uint32_t ms = 0;
    while (ends == before && ms < limitMs) {
      const auto out = system.Render(k10Ms);
      if (peak) *peak = std::max(*peak, Peak(out));
      ms += 10;
    }
    return ms;
  }

  int ends = 0;
};

TEST_F(SequencerTest, APieceSoundsEndsAtItsLastEventAndSaysSoOnce) {
  ASSERT_TRUE(Open(TinyPiece()));
  EXPECT_TRUE(seq().IsOpen());
  EXPECT_FALSE(seq().Playing());
  EXPECT_EQ(Peak(system.Render(k10Ms * 10)), 0);  // opened stopped

  seq().Play();
  EXPECT_TRUE(seq().Playing());
  int peak = 0;
  const uint32_t ms = RenderUntilEnd(3000, &peak);
  EXPECT_EQ(ends, 1);
  // At the note's end, not when its sound has died away.
  EXPECT_GE(ms, 90u);
  EXPECT_LE(ms, 200u);
  // Audible, and under full scale so the effects stay on top.
  EXPECT_GT(peak, 300);
  EXPECT_LT(peak, 16384);
  EXPECT_TRUE(seq().AtEnd());
  EXPECT_FALSE(seq().Playing());

  // Two more seconds let the note die away; the handler must not run again meanwhile.
  system.Render(kRate * 2);
  EXPECT_EQ(ends, 1);
  seq().Play();  // at the end nothing plays until a rewind
  EXPECT_FALSE(seq().Playing());
  EXPECT_EQ(Peak(system.Render(k10Ms * 10)), 0);

  seq().Rewind();
  EXPECT_FALSE(seq().AtEnd());
  seq().Play();
  peak = 0;
  RenderUntilEnd(3000, &peak);
  EXPECT_EQ(ends, 2);
  EXPECT_GT(peak, 300);
}

TEST_F(SequencerTest, StopSilencesAtOnceAndPlayGoesOnFromThere) {
  ASSERT_TRUE(Open(TwoSecondPiece()));
  seq().Play();
  EXPECT_GT(Peak(system.Render(k10Ms * 30)), 300);
  seq().Stop();
  EXPECT_FALSE(seq().Playing());
  const auto fade = system.Render(k10Ms);  // a few milliseconds of fade...
  EXPECT_GT(Peak(fade, 0, 20), 0);
  // The second half of the 10 ms must be exactly zero, so the fade has at most 5 ms.
  EXPECT_EQ(Peak(fade, fade.size() / 2), 0);
  EXPECT_EQ(Peak(system.Render(kRate / 2)), 0);  // ...then silence, the position held
  // Music switched off holds no synthesizer, nor its soundfont; wanted again, it has one.
  auto* fluid = dynamic_cast<FluidSequencer*>(&seq());
  ASSERT_NE(fluid, nullptr);
  EXPECT_FALSE(fluid->SynthesizerLoaded());
  EXPECT_TRUE(seq().IsOpen());

  seq().Play();
  EXPECT_TRUE(fluid->SynthesizerLoaded());
  int peak = 0;
  const uint32_t ms = RenderUntilEnd(5000, &peak);
  EXPECT_GT(peak, 300);
  // 2000 ms less the 300 rendered before Stop. Had the position run on through the stopped half
  // second, only about 1200 would be left.
  EXPECT_NEAR(double(ms), 1700, 60);  // the 1.7 s that were left
  EXPECT_EQ(ends, 1);
}

TEST_F(SequencerTest, RewindWhilePlayingStartsOverAndOpenReplacesThePiece) {
  ASSERT_TRUE(Open(TwoSecondPiece()));
  seq().Play();
  system.Render(kRate);
  seq().Rewind();
  EXPECT_TRUE(seq().Playing());
  // The full length again; going on from the old position would take about 1000 ms.
  EXPECT_NEAR(double(RenderUntilEnd(5000)), 2000, 60);

  ASSERT_TRUE(Open(TwoSecondPiece(), "first.mid"));
  seq().Play();
  system.Render(kRate / 2);
  ASSERT_TRUE(Open(TinyPiece(), "second.mid"));  // closes the first, stopped
  EXPECT_FALSE(seq().Playing());
  // Skips the first 882 values, leaving room for the first piece to fade.
  EXPECT_EQ(Peak(system.Render(kRate / 10), kRate / 50), 0);
  seq().Play();
  // The first piece had 1.5 s left, so a short time shows that the second one plays.
  EXPECT_LE(RenderUntilEnd(3000), 200u);

  seq().Close();
  EXPECT_FALSE(seq().IsOpen());
  seq().Play();
  EXPECT_FALSE(seq().Playing());
}

TEST_F(SequencerTest, FilesItCannotPlayFailOpenWithAReason) {
  const auto good = TinyPiece();
  // A copy of the good file with one byte changed. The header takes bytes 0 to 13: its length ends
  // at 7, the format at 9, the track count at 11. The first track's length is at 18 to 21, so 0x7F
  // at 19 claims far more bytes than follow.
  auto with = [&](size_t at, uint8_t value) {
    auto f = good;
    f[at] = value;
    return f;
  };
  MidiTrack smpteTrack;
  smpteTrack.Note(0, 60, 10).End();
  auto smpte = MidiFile({smpteTrack});
  smpte[12] = 0xE7;  // 25 frames a second
  MidiTrack badTempo;
  // A tempo event with two data bytes, where the format calls for three.
  badTempo.Event(0, {0xFF, 0x51, 0x02, 0x07, 0xA1}).End();
  MidiTrack zeroTempo;
  zeroTempo.Event(0, {0xFF, 0x51, 0x03, 0, 0, 0}).Note(0, 60, 10).End();
  MidiTrack noStatus;
  // Data bytes first, with no earlier status byte for running status to repeat.
  noStatus.Event(0, {60, 100}).End();
  MidiTrack cutNote;
  // A note-on with its key but no velocity, and no end-of-track event.
  cutNote.Event(0, {0x90, 60});

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;  // empty with missing: no file at all
    const char* reason;
    bool missing = false;
  };
  const Case cases[] = {
      {"missing.mid", {}, "cannot read", true},
      {"empty.mid", {}, "not a Standard MIDI File"},
      {"wave.mid",
       {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0, 0, 0},
       "not a Standard"},
      {"cut.mid", std::vector<uint8_t>(good.begin(), good.end() - 5), "damaged"},
      {"header.mid", with(7, 7), "damaged"},
      {"notracks.mid", with(11, 0), "damaged"},
      {"format.mid", with(9, 3), "damaged"},
      {"twotracks.mid", with(11, 2), "damaged"},
      {"chunk.mid", with(19, 0x7F), "damaged"},
      {"smpte.mid", smpte, "SMPTE"},
      {"tempo.mid", MidiFile({badTempo}), "damaged"},
      {"zerotempo.mid", MidiFile({zeroTempo}), "tempo of zero"},
      {"status.mid", MidiFile({noStatus}), "damaged"},
      {"note.mid", MidiFile({cutNote}), "damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opened afresh for each case, so the IsOpen check below proves that the failed Open closed
    // it.
    ASSERT_TRUE(Open(good, "good.mid"));
    const std::string path = TestPath(c.name);
    if (!c.missing) WriteFile(c.name, c.bytes);
    std::string error;
    EXPECT_FALSE(seq().Open(path, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_FALSE(seq().IsOpen());  // what was open is closed
  }
}

TEST_F(SequencerTest, DamagedFilesNeverCrashAndCutOnesNeverOpen) {
  const auto good = TwoSecondPiece();
  std::string error;
  // Tries each proper prefix, from no bytes to one short of the whole.
  for (size_t n = 0; n < good.size(); ++n) {
    const std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
    ASSERT_FALSE(seq().Open(WriteFile("cut.mid", cut), error)) << n << " bytes";
  }
  // The fixed seed gives the same 300 files each run, so a failure can be repeated.
  std::mt19937 random(1234);
  for (int i = 0; i < 300; ++i) {
    auto f = good;
    for (int k = 0; k < 3; ++k) f[random() % f.size()] = uint8_t(random());
    // Either result will do: the changes may land on harmless bytes such as a pitch. What opens is
    // also played for 50 ms, to take the damage through playback.
    if (seq().Open(WriteFile("noise.mid", f), error)) {
      seq().Play();
      system.Render(k10Ms * 5);
    }
  }
}

TEST_F(SequencerTest, NoSoundFontMeansNoMusicAndSaysWhy) {
  system.SetSoundFont("no-such-font.sf2");
  std::string error;
  EXPECT_FALSE(seq().Open(WriteFile("piece.mid", TinyPiece()), error));
  EXPECT_NE(error.find("soundfont"), std::string::npos) << error;
  EXPECT_NE(error.find("no-such-font.sf2"), std::string::npos) << error;
  EXPECT_FALSE(seq().IsOpen());
  seq().Play();
  EXPECT_EQ(Peak(system.Render(k10Ms * 10)), 0);

  system.SetSoundFont("");  // the usual places
  // The same sequencer recovers once a soundfont can be found; no new device is needed.
  EXPECT_TRUE(Open(TinyPiece()));
}

// Linux lists one entry per thread of the process here; the test skips "." and "..".
int ThreadCount() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (const dirent* e = readdir(d)) n += e->d_name[0] != '.';
    closedir(d);
  }
  return n;
}

TEST_F(SequencerTest, LoadingTheSoundFontLeavesNoThreadsBehind) {
  // Taken after SetUp, so threads the device already has are in both counts.
  const int before = ThreadCount();
  ASSERT_TRUE(Open(TinyPiece()));
  seq().Play();
  system.Render(k10Ms * 10);
  EXPECT_EQ(ThreadCount(), before);
}

TEST_F(SequencerTest, MusicStopsWithTheDevice) {
  ASSERT_TRUE(Open(TwoSecondPiece()));
  seq().Play();
  auto b = Mono16(Sine(kRate, 100, 1000));
  ASSERT_EQ(b->Play(0), kOk);
  system.Render(kRate / 10);
  device.reset();  // the buffer outlives it
  EXPECT_EQ(Peak(system.Render(kRate / 10)), 0);
  // Being cut off is not reaching the end, so the handler stays silent.
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(b->Stop(), kOk);
}

TEST(SequencerMixTest, MusicAndEffectsShareTheOutput) {
  // The same piece on two devices, one with a tone beside it.
  auto render = [](bool withTone) {
    headless::HeadlessAudioSystem system(kRate);
    std::shared_ptr<AudioDevice> device;
    EXPECT_EQ(system.CreateDevice(device), kOk);
    std::string error;
    EXPECT_TRUE(device->Sequencer().Open(WriteFile("mix.mid", TinyPiece()), error)) << error;
    device->Sequencer().Play();
    std::shared_ptr<SoundBuffer> b;
    if (withTone) {
      BufferDesc desc;
      // One second of 16-bit mono, the same size as the tone copied in below.
      desc.bufferBytes = 2 * kRate;
      desc.format = Pcm(1, 16, kRate);
      EXPECT_EQ(device->CreateSoundBuffer(desc, b), kOk);
      void* p = nullptr;
      uint32_t n = 0;
      // Locking from offset 0 for the whole length cannot wrap, so the second region is not asked
      // for.
      EXPECT_EQ(b->Lock(0, desc.bufferBytes, &p, &n, nullptr, nullptr), kOk);
      const auto tone = Bytes16(Sine(kRate, 100, 5000));
      std::copy(tone.begin(), tone.end(), static_cast<uint8_t*>(p));
      EXPECT_EQ(b->Unlock(p, n, nullptr, 0), kOk);
      EXPECT_EQ(b->Play(0), kOk);
    }
    return Side(system.Render(k10Ms * 5), 0);
  };
  const auto music = render(false);
  const auto both = render(true);
  ASSERT_EQ(music.size(), both.size());
  EXPECT_GT(Peak(music), 300);
  const auto tone = Sine(both.size(), 100, 5000);
  // The mix must be a plain sum, with neither source scaled to make room; 1 allows for rounding.
  for (size_t i = 0; i < both.size(); ++i) ASSERT_NEAR(both[i], music[i] + tone[i], 1) << i;
}

}  // namespace
}  // namespace pelmora::audio::testing
