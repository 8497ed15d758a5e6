// The device object's failure codes, the failures a test can ask for, the no-device path,
// and the handles the service gives out (owned by their holders only).
#include <gtest/gtest.h>

#include "tests/platform_audio/audio_rig.h"

namespace pelmora::audio::testing {
namespace {

using headless::HeadlessAudioSystem;
using DeviceTest = AudioRig;

// Describes a buffer with the same controls that AudioRig::Buffer asks for by default, for tests
// that need the description itself or a buffer on another device.
BufferDesc Secondary(const WaveFormat& format, uint32_t bytes) {
  BufferDesc d;
  d.flags = kBufferStatic | kBufferCtrlFrequency | kBufferCtrlPan | kBufferCtrlVolume;
  d.bufferBytes = bytes;
  d.format = format;
  return d;
}

TEST_F(DeviceTest, BufferDescriptionsTheMixerCannotPlayAreRefused) {
  struct Case {
    const char* what;
    BufferDesc desc;
    Result expected;
  };
  std::vector<Case> cases;
  // Each case spoils a fresh copy of one good description, so a refusal can be put down to the
  // change made here.
  auto add = [&](const char* what, Result expected, auto change) {
    BufferDesc d = Secondary(Pcm(1, 16, 22050), 1000);
    change(d);
    cases.push_back({what, d, expected});
  };
  add("not PCM", kErrBadFormat, [](BufferDesc& d) { d.format.formatTag = 3; });
  add("three channels", kErrBadFormat, [](BufferDesc& d) {
    // The alignment follows the channel count, 3 * 2 = 6 bytes, so that the channels are the one
    // thing wrong. The 24-bit case does the same with 3 bytes.
    d.format.channels = 3;
    d.format.blockAlign = 6;
  });
  add("24 bits", kErrBadFormat, [](BufferDesc& d) {
    d.format.bitsPerSample = 24;
    d.format.blockAlign = 3;
  });
  add("block alignment not a frame", kErrBadFormat, [](BufferDesc& d) { d.format.blockAlign = 4; });
  add("rate too low", kErrBadFormat, [](BufferDesc& d) { d.format.samplesPerSec = 99; });
  add("no bytes", kErrInvalidParams, [](BufferDesc& d) { d.bufferBytes = 0; });
  add("description size", kErrInvalidParams, [](BufferDesc& d) { d.size = 24; });
  add("3-D stereo", kErrInvalidParams, [](BufferDesc& d) {
    // 16-bit stereo is accepted further down without this flag, so it is the combination that is
    // refused.
    d.flags |= kBufferCtrl3D;
    d.format = Pcm(2, 16, 22050);
  });
  // The 1000 bytes of the starting description stay in place. A primary buffer described by its
  // flag alone is accepted.
  add("primary with bytes", kErrInvalidParams, [](BufferDesc& d) { d.flags = kBufferPrimary; });

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts out holding a live buffer, to show that a refused creation clears the handle. That
    // also releases the old buffer, which is why none are left after the loop.
    std::shared_ptr<SoundBuffer> out = Mono16({1, 2, 3});
    EXPECT_EQ(device->CreateSoundBuffer(c.desc, out), c.expected);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(system.LiveBuffers(), 0u);

  // What the sound layer asks for works: 8 and 16 bits, mono and stereo, 3-D mono.
  for (const WaveFormat& f : {Pcm(1, 8, 11025), Pcm(2, 8, 8000), Pcm(2, 16, 48000)}) {
    std::shared_ptr<SoundBuffer> out;
    EXPECT_EQ(device->CreateSoundBuffer(Secondary(f, 400), out), kOk);
    EXPECT_NE(out, nullptr);
  }
  BufferDesc threeD = Secondary(Pcm(1, 16, 22050), 400);
  threeD.flags = 0xB2 | kBufferStickyFocus;
  std::shared_ptr<SoundBuffer> out;
  EXPECT_EQ(device->CreateSoundBuffer(threeD, out), kOk);
}

TEST_F(DeviceTest, LockUnlockAndPositionCheckTheirArguments) {
  auto b = Mono16(std::vector<int16_t>(100));
  void* p = nullptr;
  uint32_t n = 0;
  // The buffer is 200 bytes long: 201 runs past its end, offset 200 is already outside it, and an
  // empty range is refused as well.
  EXPECT_EQ(b->Lock(0, 201, &p, &n, nullptr, nullptr), kErrInvalidParams);
  EXPECT_EQ(b->Lock(200, 1, &p, &n, nullptr, nullptr), kErrInvalidParams);
  EXPECT_EQ(b->Lock(0, 0, &p, &n, nullptr, nullptr), kErrInvalidParams);
  EXPECT_EQ(b->Unlock(p, n, nullptr, 0), kErrInvalidCall);  // not locked

  // Bytes 50 to 149 do not run past the end, so one region holds them all and the second pair of
  // pointers may be null.
  ASSERT_EQ(b->Lock(50, 100, &p, &n, nullptr, nullptr), kOk);
  EXPECT_EQ(n, 100u);
  // Bytes 0 to 9 do not overlap the locked range, yet the call is refused: the lock covers the
  // whole buffer.
  EXPECT_EQ(b->Lock(0, 10, &p, &n, nullptr, nullptr), kErrInvalidCall);
  // A duplicate shares the samples, and so the lock.
  std::shared_ptr<SoundBuffer> copy;
  ASSERT_EQ(device->DuplicateSoundBuffer(b, copy), kOk);
  void* q = nullptr;
  EXPECT_EQ(copy->Lock(0, 10, &q, &n, nullptr, nullptr), kErrInvalidCall);
  // Sharing the lock does not mean sharing the right to end it: the pointer is the correct one,
  // but the lock was taken through b.
  EXPECT_EQ(copy->Unlock(p, 100, nullptr, 0), kErrInvalidCall);
  // A wrong pointer leaves the lock in place, so the correct unlock after it still succeeds.
  EXPECT_EQ(b->Unlock(static_cast<uint8_t*>(p) + 2, 100, nullptr, 0), kErrInvalidParams);
  EXPECT_EQ(b->Unlock(p, 100, nullptr, 0), kOk);
  EXPECT_EQ(copy->Lock(0, 200, &q, &n, nullptr, nullptr), kOk);

  EXPECT_EQ(b->SetCurrentPosition(199), kOk);  // rounded down to the last frame
  EXPECT_EQ(b->SetCurrentPosition(200), kErrInvalidParams);

  // A size that is not whole frames: the partial frame at the end is never played.
  auto odd = Buffer(Pcm(1, 16, 44100), {1, 0, 2, 0, 3});
  // Five bytes make two whole frames, so byte 4 is inside the buffer but belongs to no frame that
  // can be played.
  EXPECT_EQ(odd->SetCurrentPosition(4), kErrInvalidParams);
  ASSERT_EQ(odd->SetCurrentPosition(2), kOk);
  ASSERT_EQ(odd->Play(kPlayLooping), kOk);
  // Playing starts at frame 1, which holds 2, and goes around to frame 0, which holds 1. The third
  // sample, 3, must not turn up.
  EXPECT_EQ(Side(system.Render(4), 0), (std::vector<int16_t>{2, 1, 2, 1}));
}

TEST_F(DeviceTest, OutOfRangeVolumePanAndFrequencyChangeNothing) {
  auto b = Mono16(Sine(2000, 100));
  ASSERT_EQ(b->SetVolume(-600), kOk);
  ASSERT_EQ(b->SetPan(600), kOk);
  // Each refused call must leave the -600 set above in force, which is checked by listening since
  // the test reads no setting back.
  EXPECT_EQ(b->SetVolume(1), kErrInvalidParams);
  EXPECT_EQ(b->SetVolume(-10001), kErrInvalidParams);
  EXPECT_EQ(b->SetPan(10001), kErrInvalidParams);
  EXPECT_EQ(b->SetPan(-10001), kErrInvalidParams);
  EXPECT_EQ(b->SetFrequency(99), kErrInvalidParams);
  EXPECT_EQ(b->SetFrequency(200001), kErrInvalidParams);
  ASSERT_EQ(b->Play(0), kOk);
  const auto out = system.Render(2500);
  // Volume and pan add up on the left: -600 - 600 = -1200 hundredths of a decibel, and 32767 *
  // 10^-0.6 is about 8230. The right side gets the volume alone, 32767 * 10^-0.3 or about 16422.
  EXPECT_NEAR(Peak(Side(out, 0)), 8230, 2);   // -12 dB
  EXPECT_NEAR(Peak(Side(out, 1)), 16422, 2);  // -6 dB
  // The 2000 samples are at the device's own rate, so they last exactly 2000 frames unless a
  // refused frequency got through.
  EXPECT_EQ(SoundingLength(Side(out, 0)), 2000u);
}

TEST_F(DeviceTest, ThePrimaryBufferHasNoSamples) {
  BufferDesc d;
  d.flags = kBufferPrimary;
  std::shared_ptr<SoundBuffer> primary;
  ASSERT_EQ(device->CreateSoundBuffer(d, primary), kOk);
  void* p = nullptr;
  uint32_t n = 0;
  EXPECT_EQ(primary->Lock(0, 4, &p, &n, nullptr, nullptr), kErrInvalidCall);
  EXPECT_EQ(primary->SetCurrentPosition(0), kErrInvalidCall);
  std::shared_ptr<SoundBuffer> copy;
  EXPECT_EQ(device->DuplicateSoundBuffer(primary, copy), kErrInvalidCall);
  // Volume does apply to the primary buffer, so a bad value is answered as a bad argument and not
  // as an invalid call.
  EXPECT_EQ(primary->SetVolume(-10001), kErrInvalidParams);
  EXPECT_EQ(Status(*primary), 0u);
  ASSERT_EQ(primary->Play(kPlayLooping), kOk);
  EXPECT_EQ(Status(*primary), uint32_t(kStatusPlaying | kStatusLooping));
}

TEST_F(DeviceTest, OnlySecondaryBuffersOfThisDeviceAreDuplicated) {
  std::shared_ptr<SoundBuffer> copy;
  EXPECT_EQ(device->DuplicateSoundBuffer(nullptr, copy), kErrInvalidParams);

  // A second system with its own device gives a buffer that is sound in itself and merely belongs
  // elsewhere.
  HeadlessAudioSystem other;
  std::shared_ptr<AudioDevice> otherDevice;
  ASSERT_EQ(other.CreateDevice(otherDevice), kOk);
  std::shared_ptr<SoundBuffer> foreign;
  ASSERT_EQ(otherDevice->CreateSoundBuffer(Secondary(Pcm(1, 16, 22050), 100), foreign), kOk);
  EXPECT_EQ(device->DuplicateSoundBuffer(foreign, copy), kErrInvalidParams);
  EXPECT_EQ(copy, nullptr);

  // A duplicate starts stopped at 0 with the original's volume, pan and frequency.
  auto b = Mono16(Sine(4000, 100));
  ASSERT_EQ(b->SetVolume(-600), kOk);
  ASSERT_EQ(b->SetPan(-10000), kOk);
  ASSERT_EQ(b->SetFrequency(22050), kOk);
  ASSERT_EQ(b->Play(kPlayLooping), kOk);
  ASSERT_EQ(device->DuplicateSoundBuffer(b, copy), kOk);
  // The copy is made while the original loops. Stopping the original and rendering its fade-out
  // leaves the copy alone to be measured.
  ASSERT_EQ(b->Stop(), kOk);
  system.Render(1000);  // the original's tail
  EXPECT_EQ(Status(*copy), 0u);
  ASSERT_EQ(copy->Play(0), kOk);
  const auto out = system.Render(9000);
  EXPECT_NEAR(Peak(Side(out, 0)), 16422, 2);
  EXPECT_EQ(Peak(Side(out, 1)), 0);
  // 4000 samples at 22050 Hz last 8000 frames at 44100 Hz. Ending there also shows that the
  // original's looping was not taken over.
  EXPECT_EQ(SoundingLength(Side(out, 0)), 8000u);
}

TEST_F(DeviceTest, CooperativeLevelTakesTheKnownLevels) {
  EXPECT_EQ(device->SetCooperativeLevel(nullptr, 0), kErrInvalidParams);
  EXPECT_EQ(device->SetCooperativeLevel(nullptr, 5), kErrInvalidParams);
  EXPECT_EQ(device->SetCooperativeLevel(nullptr, 2), kOk);
}

TEST_F(DeviceTest, FailedOperationsAnswerTheirCodeUntilCleared) {
  using Op = HeadlessAudioSystem::Op;
  auto b = Mono16(std::vector<int16_t>(10));
  BufferDesc primary;
  primary.flags = kBufferPrimary;
  std::shared_ptr<SoundBuffer> out;
  void* p = nullptr;
  uint32_t n = 0;
  bool locked = false;

  struct Case {
    Op op;
    std::function<Result()> call;
  };
  // CreatePrimary and CreateBuffer go through the same CreateSoundBuffer call, and the kind of
  // buffer described decides which failure applies.
  const Case cases[] = {
      {Op::CooperativeLevel, [&] { return device->SetCooperativeLevel(nullptr, kCoopNormal); }},
      {Op::CreatePrimary, [&] { return device->CreateSoundBuffer(primary, out); }},
      {Op::CreateBuffer,
       [&] { return device->CreateSoundBuffer(Secondary(Pcm(1, 8, 8000), 8), out); }},
      {Op::Duplicate, [&] { return device->DuplicateSoundBuffer(b, out); }},
      {Op::Lock,
       [&] {
         const Result r = b->Lock(0, 4, &p, &n, nullptr, nullptr);
         // Gives the lock back, or the Unlock case after it could not take its own.
         if (r == kOk) b->Unlock(p, n, nullptr, 0);
         return r;
       }},
      {Op::Unlock,
       [&] {
         // A forced failure leaves the buffer locked, and locking it again would be refused. So
         // the first call locks, the second reuses that lock, and the third, with the failure
         // cleared, releases it.
         if (!locked) locked = b->Lock(0, 4, &p, &n, nullptr, nullptr) == kOk;
         const Result r = b->Unlock(p, n, nullptr, 0);
         if (r == kOk) locked = false;
         return r;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.op));
    system.FailOperation(c.op, kErrOutOfMemory);
    EXPECT_EQ(c.call(), kErrOutOfMemory);
    EXPECT_EQ(c.call(), kErrOutOfMemory);  // every call, not just the next
    // Setting kOk clears the failure. The Unlock case depends on this, as it needs a working Lock.
    system.FailOperation(c.op, kOk);
    EXPECT_EQ(c.call(), kOk);
  }
}

TEST(NoDeviceTest, CreateDeviceAnswersNoDriverAndRendersSilence) {
  HeadlessAudioSystem system;
  system.SetNoDevice(true);
  std::shared_ptr<AudioDevice> device;
  EXPECT_EQ(system.CreateDevice(device), kErrNoDriver);
  EXPECT_EQ(device, nullptr);
  // 64 stereo frames are 128 samples.
  EXPECT_EQ(system.Render(64), std::vector<int16_t>(128, 0));
  system.SetNoDevice(false);
  EXPECT_EQ(system.CreateDevice(device), kOk);
  EXPECT_EQ(system.DeviceRate(), 44100u);
}

TEST_F(DeviceTest, HandlesAreOwnedByTheirHoldersOnly) {
  auto b = Mono16(Sine(44100, 100));
  std::shared_ptr<SoundBuffer> copy;
  ASSERT_EQ(device->DuplicateSoundBuffer(b, copy), kOk);
  BufferDesc d;
  d.flags = kBufferPrimary;
  std::shared_ptr<SoundBuffer> primary;
  ASSERT_EQ(device->CreateSoundBuffer(d, primary), kOk);
  // Called for its side effect: having handed out the sequencer must not add an owner to the
  // device either.
  device->Sequencer();
  EXPECT_EQ(device.use_count(), 1);
  EXPECT_EQ(b.use_count(), 1);
  EXPECT_EQ(copy.use_count(), 1);
  EXPECT_EQ(primary.use_count(), 1);
  // The original and its duplicate; the primary buffer is not counted.
  EXPECT_EQ(system.LiveBuffers(), 2u);

  // The device may go first: its buffers stay usable, and nothing is heard any more.
  ASSERT_EQ(copy->Play(0), kOk);
  // With a use count of 1 this ends the device at once, while three buffers made by it are still
  // held.
  device.reset();
  EXPECT_FALSE(system.DeviceAlive());
  EXPECT_EQ(Peak(system.Render(500)), 0);
  EXPECT_EQ(Status(*copy), uint32_t(kStatusPlaying));
  EXPECT_EQ(copy->Stop(), kOk);
  copy.reset();
  EXPECT_EQ(system.LiveBuffers(), 1u);
  b.reset();
  primary.reset();
  EXPECT_EQ(system.LiveBuffers(), 0u);
}

}  // namespace
}  // namespace pelmora::audio::testing
