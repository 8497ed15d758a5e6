// The mixer as heard through the headless device: gain and pan, sample formats, resampling,
// duplicates, play-once and looping, and the ramps that keep starts and stops from clicking.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform_audio/audio_rig.h"

namespace pelmora::audio::testing {
namespace {

using MixerTest = AudioRig;

// A cycle of 100 samples peaks at exactly full scale on sample 25.
constexpr double kPeriod = 100;
constexpr int kFull = 32767;

TEST_F(MixerTest, VolumeAndPanAttenuateEachSideByTheirDecibels) {
  struct Case {
    int32_t volume;
    int32_t pan;
    double leftDb;  // expected attenuation in hundredths of a decibel; -10000 silent
    double rightDb;
  };
  const Case cases[] = {
      {0, 0, 0, 0},
      {0, 600, -600, 0},  // -6 dB: about half on the left, the right untouched
      {0, -600, 0, -600},
      {-600, 0, -600, -600},
      {-1000, 400, -1400, -1000},
      {-1000, -2500, -1000, -3500},
      {0, kPanRight, -10000, 0},  // right only
      {0, kPanLeft, 0, -10000},
      {-9000, 2000, -10000, -9000},  // past -100 dB is silence too
      {kVolumeMin, 0, -10000, -10000},
  };
  const auto wave = Sine(4000, kPeriod);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "volume " << c.volume << " pan " << c.pan);
    auto b = Mono16(wave);
    ASSERT_EQ(b->SetVolume(c.volume), kOk);
    ASSERT_EQ(b->SetPan(c.pan), kOk);
    ASSERT_EQ(b->Play(0), kOk);
    const auto out = system.Render(4000);
    auto expected = [](double db) {
      return db <= -10000 ? 0 : int(std::lround(kFull * std::pow(10.0, db / 2000)));
    };
    // Within a rounding step; silence is exact.
    const int tolerance[2] = {c.leftDb <= -10000 ? 0 : 1, c.rightDb <= -10000 ? 0 : 1};
    EXPECT_NEAR(Peak(Side(out, 0)), expected(c.leftDb), tolerance[0]);
    EXPECT_NEAR(Peak(Side(out, 1)), expected(c.rightDb), tolerance[1]);
  }
}

TEST_F(MixerTest, AtFullVolumeAndTheDeviceRateSamplesComeOutUnchanged) {
  const auto wave = Sine(3000, 37.3, 30000);
  auto b = Mono16(wave);
  ASSERT_EQ(b->Play(0), kOk);
  const auto out = system.Render(3100);
  for (size_t i = 0; i < wave.size(); ++i) {
    ASSERT_EQ(out[2 * i], wave[i]) << i;
    ASSERT_EQ(out[2 * i + 1], wave[i]) << i;
  }
  EXPECT_EQ(Peak(out, 2 * wave.size()), 0);
}

TEST_F(MixerTest, EightBitAndStereoSourcesKeepTheirSamplesAndSides) {
  // 8 bits: unsigned around 128, scaled to 16 bits.
  auto eight = Buffer(Pcm(1, 8, 44100), {128, 255, 128, 1, 128, 192});
  ASSERT_EQ(eight->Play(0), kOk);
  auto out = system.Render(8);
  const std::vector<int16_t> mono8 = {0, 0, 32512, 32512, 0, 0, -32512, -32512,
                                      0, 0, 16384, 16384, 0, 0, 0,      0};
  EXPECT_EQ(out, mono8);

  // 16-bit stereo: the left and right samples stay on their sides.
  auto stereo = Buffer(Pcm(2, 16, 44100), Bytes16({0, 0, 1000, -7, 2000, -14, 3000, -21}));
  ASSERT_EQ(stereo->Play(0), kOk);
  out = system.Render(5);
  EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 1000, -7, 2000, -14, 3000, -21, 0, 0}));

  // 8-bit stereo, panned: the pan works on the source's own two sides.
  auto stereo8 = Buffer(Pcm(2, 8, 44100), {128, 128, 228, 28});
  ASSERT_EQ(stereo8->SetPan(600), kOk);
  ASSERT_EQ(stereo8->Play(0), kOk);
  out = system.Render(2);
  EXPECT_EQ(out[3], -25600);
  EXPECT_NEAR(out[2], std::lround(25600 * std::pow(10.0, -0.3)), 1);
}

TEST_F(MixerTest, ResamplingKeepsPitchAndLengthWithLinearSteps) {
  // 0.2 s of a 441 Hz tone at 22050 Hz: 4410 frames, 50 to a cycle.
  const auto wave = Sine(4410, 50, 20000);
  auto b = Mono16(wave, 22050);
  ASSERT_EQ(b->Play(0), kOk);
  const auto left = Side(system.Render(10000), 0);
  // Twice as many frames at 44100 Hz: the same 0.2 s...
  EXPECT_NEAR(double(SoundingLength(left)), 8820, 2);
  // ...every other frame a source sample, the ones between halfway.
  for (size_t m = 0; m + 1 < wave.size(); ++m) {
    ASSERT_EQ(left[2 * m], wave[m]) << m;
    ASSERT_NEAR(left[2 * m + 1], (wave[m] + wave[m + 1]) / 2.0, 1) << m;
  }
  // ...and 100 frames to a cycle: still 441 Hz.
  for (size_t i = 0; i + 100 < 8800; ++i) ASSERT_NEAR(left[i], left[i + 100], 1) << i;
  EXPECT_EQ(Status(*b), 0u);
}

TEST_F(MixerTest, FrequencyChangesTheRateAndZeroGoesBackToTheFormats) {
  const auto wave = Sine(4410, 100, 20000);
  auto b = Mono16(wave, 44100);
  ASSERT_EQ(b->SetFrequency(11025), kOk);  // a quarter of the speed: four times as long
  ASSERT_EQ(b->Play(0), kOk);
  EXPECT_NEAR(double(SoundingLength(Side(system.Render(20000), 0))), 4 * 4410, 4);

  ASSERT_EQ(b->SetFrequency(0), kOk);
  ASSERT_EQ(b->Play(0), kOk);
  EXPECT_EQ(SoundingLength(Side(system.Render(20000), 0)), 4410u);
}

// Samples counting up from 0 (no ramp at a start there), so a frame shows where each voice
// is.
std::vector<int16_t> Counting(size_t n) {
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = int16_t(i);
  return s;
}

TEST_F(MixerTest, ABufferAndItsDuplicateSoundTogetherEachFromItsOwnPosition) {
  auto original = Mono16(Counting(5000));
  std::shared_ptr<SoundBuffer> copy;
  ASSERT_EQ(device->DuplicateSoundBuffer(original, copy), kOk);
  ASSERT_EQ(original->Play(0), kOk);
  system.Render(1000);
  ASSERT_EQ(copy->Play(0), kOk);
  const auto out = Side(system.Render(3000), 0);
  for (size_t k = 0; k < out.size(); ++k) ASSERT_EQ(out[k], int(1000 + 2 * k)) << k;
  EXPECT_EQ(system.PlayingVoices(), 2u);

  // The duplicate plays on after the original has finished.
  const auto rest = Side(system.Render(1500), 0);
  EXPECT_EQ(rest[0], 4000 + 3000);
  EXPECT_EQ(rest[1000], 4000);  // the original has ended; the copy is at 4000
  EXPECT_EQ(Status(*original), 0u);
  EXPECT_EQ(Status(*copy), uint32_t(kStatusPlaying));
}

TEST_F(MixerTest, PlayOnceEndsWithStatusZeroAndStartsOverNextTime) {
  auto b = Mono16(Counting(1000));
  ASSERT_EQ(b->SetCurrentPosition(2 * 40), kOk);  // quiet enough to start without a ramp
  ASSERT_EQ(b->Play(0), kOk);
  EXPECT_EQ(Status(*b), uint32_t(kStatusPlaying));
  auto out = Side(system.Render(1000), 0);
  EXPECT_EQ(out[0], 40);
  EXPECT_EQ(out[959], 999);
  EXPECT_EQ(out[960], 0);
  EXPECT_EQ(Status(*b), 0u);
  // The position went back to 0 at the end.
  ASSERT_EQ(b->Play(0), kOk);
  out = Side(system.Render(2), 0);
  EXPECT_EQ(out[1], 1);
}

TEST_F(MixerTest, LoopingGoesAroundUntilPlayedOnceMore) {
  auto b = Mono16(Counting(300));
  ASSERT_EQ(b->Play(kPlayLooping), kOk);
  EXPECT_EQ(Status(*b), uint32_t(kStatusPlaying | kStatusLooping));
  auto out = Side(system.Render(1000), 0);
  for (size_t k = 0; k < out.size(); ++k) ASSERT_EQ(out[k], int(k % 300)) << k;
  // Playing a playing buffer changes only the flags: it goes on and ends at its end.
  ASSERT_EQ(b->Play(0), kOk);
  EXPECT_EQ(Status(*b), uint32_t(kStatusPlaying));
  out = Side(system.Render(400), 0);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[199], 299);
  EXPECT_EQ(out[200], 0);
  EXPECT_EQ(Status(*b), 0u);
}

TEST_F(MixerTest, StopRampsTheSoundOutWithoutAJumpAndKeepsThePosition) {
  const auto wave = Sine(44100, kPeriod);
  const int ownStep = LargestStep(wave);
  auto b = Mono16(wave);
  ASSERT_EQ(b->Play(0), kOk);
  auto before = Side(system.Render(1010), 0);  // stops 10 frames after a zero crossing
  ASSERT_EQ(b->Stop(), kOk);
  EXPECT_EQ(Status(*b), 0u);  // at once, though the tail still sounds
  EXPECT_EQ(system.SoundingVoices(), 1u);
  auto after = Side(system.Render(1000), 0);

  std::vector<int16_t> joined = before;
  joined.insert(joined.end(), after.begin(), after.end());
  EXPECT_LE(LargestStep(joined), ownStep * 11 / 10);
  EXPECT_GT(std::abs(after[0]), 10000);        // the tail goes on from where it was...
  const size_t quiet = SoundingLength(after);  // ...and is gone within a few milliseconds
  EXPECT_GT(quiet, 50u);
  EXPECT_LT(quiet, 44100u * 6 / 1000);
  EXPECT_EQ(system.SoundingVoices(), 0u);

  // Played again, it picks up where it stopped, ramping in from silence.
  ASSERT_EQ(b->Play(0), kOk);
  after = Side(system.Render(1000), 0);
  EXPECT_LT(std::abs(after[0]), 500);
  EXPECT_LE(LargestStep(after), ownStep * 11 / 10);
  EXPECT_NEAR(after[500], wave[1010 + 500], 1);

  // A stop while it is still ramping in fades out from the level the ramp had reached.
  ASSERT_EQ(b->Stop(), kOk);
  system.Render(1000);
  ASSERT_EQ(b->SetCurrentPosition(2 * 25), kOk);  // a crest
  ASSERT_EQ(b->Play(0), kOk);
  before = Side(system.Render(60), 0);
  ASSERT_EQ(b->Stop(), kOk);
  after = Side(system.Render(1000), 0);
  before.insert(before.end(), after.begin(), after.end());
  EXPECT_LE(LargestStep(before), ownStep * 11 / 10);
}

TEST_F(MixerTest, AJumpOfASoundingVoiceCrossFadesInsteadOfClicking) {
  const auto wave = Sine(44100, kPeriod);
  const int ownStep = LargestStep(wave);
  auto b = Mono16(wave);
  ASSERT_EQ(b->Play(0), kOk);
  auto out = Side(system.Render(1025), 0);          // at a crest
  ASSERT_EQ(b->SetCurrentPosition(2 * 2075), kOk);  // to a trough
  EXPECT_EQ(Status(*b), uint32_t(kStatusPlaying));
  const auto after = Side(system.Render(1000), 0);
  out.insert(out.end(), after.begin(), after.end());
  EXPECT_LE(LargestStep(out), ownStep * 5 / 4);
  EXPECT_NEAR(after[500], wave[2075 + 500], 1);
}

TEST_F(MixerTest, ReleasedWhileSoundingTheBufferStillRampsOut) {
  const auto wave = Sine(44100, kPeriod);
  auto b = Mono16(wave);
  std::shared_ptr<SoundBuffer> copy;
  ASSERT_EQ(device->DuplicateSoundBuffer(b, copy), kOk);
  ASSERT_EQ(copy->Play(0), kOk);
  auto before = Side(system.Render(1010), 0);
  copy.reset();
  b.reset();  // the samples now live on only in the tail
  EXPECT_EQ(system.LiveBuffers(), 0u);
  const auto after = Side(system.Render(1000), 0);
  before.insert(before.end(), after.begin(), after.end());
  EXPECT_LE(LargestStep(before), LargestStep(wave) * 11 / 10);
  EXPECT_GT(std::abs(after[0]), 10000);
  EXPECT_LT(SoundingLength(after), 44100u * 6 / 1000);
}

TEST_F(MixerTest, SilentVoicesAreExactlySilentHoweverMany) {
  const auto wave = Sine(2000, kPeriod);
  std::vector<std::shared_ptr<SoundBuffer>> voices;
  for (int i = 0; i < 8; ++i) {
    voices.push_back(Mono16(wave));
    ASSERT_EQ(voices.back()->SetVolume(i % 2 ? kVolumeMin : -5000), kOk);
    ASSERT_EQ(voices.back()->SetPan(i % 2 ? 0 : kPanRight), kOk);
    ASSERT_EQ(voices.back()->Play(0), kOk);
  }
  EXPECT_EQ(Peak(Side(system.Render(2000), 0)), 0);
}

TEST_F(MixerTest, TheSumIsClampedTo16Bits) {
  const auto wave = Sine(2000, kPeriod);
  auto a = Mono16(wave);
  auto b = Mono16(wave);
  ASSERT_EQ(a->Play(0), kOk);
  ASSERT_EQ(b->Play(0), kOk);
  const auto left = Side(system.Render(2000), 0);
  EXPECT_EQ(left[25], 32767);
  EXPECT_EQ(left[75], -32768);
  EXPECT_EQ(left[5], 2 * wave[5]);
}

TEST_F(MixerTest, ThePrimaryBufferSetsTheVolumeAndPanOfTheWholeOutput) {
  BufferDesc desc;
  desc.flags = kBufferPrimary;
  std::shared_ptr<SoundBuffer> primary;
  ASSERT_EQ(device->CreateSoundBuffer(desc, primary), kOk);
  ASSERT_EQ(primary->SetVolume(-600), kOk);
  ASSERT_EQ(primary->SetPan(-600), kOk);
  auto b = Mono16(Sine(2000, kPeriod));
  ASSERT_EQ(b->SetPan(600), kOk);
  ASSERT_EQ(b->Play(0), kOk);
  const auto out = system.Render(2000);
  EXPECT_NEAR(Peak(Side(out, 0)), std::lround(kFull * std::pow(10.0, -1200 / 2000.0)), 1);
  EXPECT_NEAR(Peak(Side(out, 1)), std::lround(kFull * std::pow(10.0, -1200 / 2000.0)), 1);
}

TEST_F(MixerTest, AVoiceHoldsStillWhileItsSamplesAreLocked) {
  auto b = Mono16(Counting(3000));
  std::shared_ptr<SoundBuffer> copy;
  ASSERT_EQ(device->DuplicateSoundBuffer(b, copy), kOk);
  auto other = Mono16(std::vector<int16_t>(3000));  // silence, but it keeps the mixer busy
  ASSERT_EQ(other->Play(0), kOk);
  ASSERT_EQ(copy->Play(0), kOk);
  system.Render(100);
  void* p = nullptr;
  uint32_t n = 0;
  ASSERT_EQ(b->Lock(0, 2 * 3000, &p, &n, nullptr, nullptr), kOk);
  EXPECT_EQ(Peak(system.Render(100)), 0);
  EXPECT_EQ(Status(*copy), uint32_t(kStatusPlaying));
  static_cast<int16_t*>(p)[100] = -5;  // written while locked, heard after the unlock
  ASSERT_EQ(b->Unlock(p, n, nullptr, 0), kOk);
  const auto out = Side(system.Render(3), 0);
  EXPECT_EQ(out, (std::vector<int16_t>{-5, 101, 102}));
}

TEST_F(MixerTest, NothingPlayingRendersSilence) {
  auto b = Mono16(Sine(1000, kPeriod));
  EXPECT_EQ(Peak(system.Render(2048)), 0);
  EXPECT_EQ(system.PlayingVoices(), 0u);
}

}  // namespace
}  // namespace pelmora::audio::testing
