// The SDL backend without a sound card: SDL's disk driver writes what the mixer gives the
// callback to a file, which the test reads back; a driver that does not exist is the
// machine without sound.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/audio/sdl/sdl_audio_system.h"
#include "platform/sdl/sdl_backends.h"
#include "tests/platform_audio/audio_rig.h"
#include "tests/platform_audio/midi_builder.h"

namespace pelmora::audio::testing {
namespace {

// Takes the bytes as 16-bit samples in the machine's own byte order and drops an odd last byte. A
// file that cannot be opened gives an empty vector, which the caller's size check catches.
std::vector<int16_t> ReadRaw(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

TEST(SdlAudioTest, TheCallbackPlaysTheMixAtTheDevicesRate) {
  const std::string file = "sdl_out.raw";
  // Without this, output left by an earlier run could be read as this run's.
  std::remove(file.c_str());
  // Both variables must be set before the device is created, since SDL looks at them when it opens
  // audio. They stay set for the process, so each test here sets its own driver.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    auto system = platform::MakeSdlAudioSystem();
    std::shared_ptr<AudioDevice> device;
    ASSERT_EQ(system->CreateDevice(device), kOk);
    ASSERT_EQ(device->SetCooperativeLevel(nullptr, kCoopNormal), kOk);
    auto* sdl = dynamic_cast<SdlAudioDevice*>(device.get());
    ASSERT_NE(sdl, nullptr);
    EXPECT_EQ(sdl->Core()->Rate(), 48000u);

    // 0.1 s of a 441 Hz tone at 22050 Hz, panned hard left.
    BufferDesc desc;
    // 2205 frames of 2 bytes: 2205 / 22050 = 0.1 s.
    desc.bufferBytes = 2 * 2205;
    desc.format = Pcm(1, 16, 22050);
    std::shared_ptr<SoundBuffer> b;
    ASSERT_EQ(device->CreateSoundBuffer(desc, b), kOk);
    void* p = nullptr;
    uint32_t n = 0;
    ASSERT_EQ(b->Lock(0, desc.bufferBytes, &p, &n, nullptr, nullptr), kOk);
    const auto tone = Bytes16(Sine(2205, 50, 16000));
    std::memcpy(p, tone.data(), tone.size());
    ASSERT_EQ(b->Unlock(p, n, nullptr, 0), kOk);
    ASSERT_EQ(b->SetPan(kPanLeft), kOk);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(b->Play(0), kOk);
    // Waits about a second at most. Status 0 says that the mixer has used up the samples, not that
    // they have reached the file, hence the further pause after the loop.
    for (int i = 0; i < 100; ++i) {
      uint32_t status = 0;
      ASSERT_EQ(b->GetStatus(status), kOk);
      if (status == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }  // the device closes before the mixer goes
  // Read only after the block above has closed the device, so that nothing is still writing to the
  // file.
  const auto out = ReadRaw(file);
  // More than 0.1 s of both sides: 4800 frames, 9600 samples.
  ASSERT_GT(out.size(), 48000u / 10 * 2);
  const auto left = Side(out, 0);
  // At 50 samples to a cycle the crest falls at 12.5, between two samples, so the highest source
  // sample is about 15968 rather than 16000; the tolerance covers that.
  EXPECT_NEAR(Peak(left), 16000, 200);
  EXPECT_EQ(Peak(Side(out, 1)), 0);
  // 0.1 s at 48000 Hz between the first and the last sound.
  size_t first = 0;
  while (first < left.size() && left[first] == 0) ++first;
  // Counting from the first sound leaves out the silence written before Play. The sine begins on a
  // zero sample, so a frame or so goes missing at the edge.
  EXPECT_NEAR(double(SoundingLength(left) - first), 4800, 5);
}

TEST(SdlAudioTest, WithoutASoundDriverThereIsNoDeviceAndNothingIsPrinted) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  {
    auto system = platform::MakeSdlAudioSystem();
    std::shared_ptr<AudioDevice> device;
    EXPECT_EQ(system->CreateDevice(device), kErrNoDriver);
    EXPECT_EQ(device, nullptr);
    // Asked again, the system must give the same answer: the first failure may not leave it half
    // open.
    EXPECT_EQ(system->CreateDevice(device), kErrNoDriver);
  }
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(SdlAudioTest, TheDummyDriverRunsTheCallbackUntilTheDeviceCloses) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto system = platform::MakeSdlAudioSystem();
  std::shared_ptr<AudioDevice> device;
  ASSERT_EQ(system->CreateDevice(device), kOk);
  BufferDesc desc;
  desc.bufferBytes = 2 * 4800;
  desc.format = Pcm(1, 16, 48000);
  std::shared_ptr<SoundBuffer> b;
  ASSERT_EQ(device->CreateSoundBuffer(desc, b), kOk);
  ASSERT_EQ(b->Play(0), kOk);
  // 0.1 s of samples: the callback plays them out and the status drops.
  uint32_t status = kStatusPlaying;
  // At most 200 waits of 5 ms, about a second for 0.1 s of samples, so a callback that never runs
  // fails the test instead of hanging it.
  for (int i = 0; i < 200 && status != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(b->GetStatus(status), kOk);
  }
  EXPECT_EQ(status, 0u);
  // Buffers may outlive the device and the system.
  device.reset();
  system.reset();
  ASSERT_EQ(b->Play(0), kOk);
  ASSERT_EQ(b->GetStatus(status), kOk);
  // No callback is left to move the voice on, so it stays at playing.
  EXPECT_EQ(status, uint32_t(kStatusPlaying));
}

TEST(SdlAudioTest, TheGuiThreadWorksTheBuffersAndMusicWhileTheCallbackMixes) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto system = platform::MakeSdlAudioSystem();
  std::shared_ptr<AudioDevice> device;
  ASSERT_EQ(system->CreateDevice(device), kOk);
  BufferDesc desc;
  desc.bufferBytes = 2 * 2000;
  desc.format = Pcm(1, 16, 22050);
  std::shared_ptr<SoundBuffer> wave;
  ASSERT_EQ(device->CreateSoundBuffer(desc, wave), kOk);
  MidiTrack t;
  // Keys 40 to 89, 20 ticks each: 1000 ticks, a little over a second at 960 ticks a second.
  for (int i = 0; i < 50; ++i) t.Note(0, uint8_t(40 + i), 20);
  const std::string midi = WriteFile("busy.mid", MidiFile({t.End()}));
  MusicSequencer& seq = device->Sequencer();
  std::string error;
  std::shared_ptr<SoundBuffer> channels[8];
  // Each duplicate is stopped and released eight rounds after it was made, often while it may
  // still be sounding. No output is compared: the test is that the calls succeed and nothing
  // crashes or hangs.
  for (int i = 0; i < 400; ++i) {
    auto& c = channels[i % 8];
    if (c) c->Stop();
    c.reset();
    ASSERT_EQ(device->DuplicateSoundBuffer(wave, c), kOk);
    // Pan runs from -10000 to 10000 in steps of 1000, and volume from 0 down to -2000.
    c->SetPan((i % 21) * 1000 - 10000);
    c->SetVolume(-(i % 5) * 500);
    c->Play(i % 3 == 0 ? kPlayLooping : 0);
    // Every 50 rounds the music goes through open, play, stop, rewind and play. It is not stopped
    // after that, so the next Open, at round 50 for instance, meets a sequencer that was last told
    // to play.
    if (i % 50 == 0) {
      ASSERT_TRUE(seq.Open(midi, error)) << error;
    }
    if (i % 50 == 1) seq.Play();
    if (i % 50 == 30) seq.Stop();
    if (i % 50 == 40) seq.Rewind();
    if (i % 50 == 45) seq.Play();
    if (i % 20 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // seq is a reference obtained from the device, so it is closed before the device is let go.
  seq.Close();
  device.reset();  // closes while voices still sound
}

}  // namespace
}  // namespace pelmora::audio::testing
