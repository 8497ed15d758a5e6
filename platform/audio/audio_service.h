// The mixing audio service the sound layer is built on: a device object with one output,
// sound buffers holding 8- or 16-bit PCM (mono or stereo, any rate), duplicates of a buffer
// that share its samples but play from their own position with their own volume and pan,
// play-once or looping, stop, and a status word. MIDI music is rendered into the same
// output by the device's sequencer. Two backends implement it: SDL2's audio device
// (platform/audio/sdl) and a headless twin that runs the same mixer into memory
// (platform/audio/headless).
//
// Every operation answers a 32-bit result code, 0 for success; the sound layer writes
// failures with their code into its debug log, so the values are fixed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pelmora::platform {
class NativeWindow;
}

namespace pelmora::audio {

using Result = uint32_t;
constexpr Result kOk = 0;

// Failure codes; the high bit is set on all of them.
constexpr Result kErrGeneric = 0x80004005;
constexpr Result kErrInvalidParams = 0x80070057;
constexpr Result kErrOutOfMemory = 0x8007000E;
constexpr Result kErrUnsupported = 0x80004001;
constexpr Result kErrNoDriver = 0x88780078;     // no sound device on this machine
constexpr Result kErrBadFormat = 0x88780064;    // a wave format the mixer cannot play
constexpr Result kErrInvalidCall = 0x88780032;  // e.g. a lock of a locked buffer
constexpr Result kErrBufferLost = 0x88780096;

// The format of a wave as its file gives it (the 18 bytes of the "fmt " chunk).
constexpr uint16_t kFormatPcm = 1;
struct WaveFormat {
  uint16_t formatTag = kFormatPcm;
  uint16_t channels = 1;  // 1 or 2
  uint32_t samplesPerSec = 22050;
  uint32_t avgBytesPerSec = 44100;
  uint16_t blockAlign = 2;      // bytes per frame: channels * bitsPerSample / 8
  uint16_t bitsPerSample = 16;  // 8 (unsigned) or 16 (signed)
  uint16_t extraSize = 0;
};

// Buffer description flags.
constexpr uint32_t kBufferPrimary = 0x1;
constexpr uint32_t kBufferStatic = 0x2;
constexpr uint32_t kBufferCtrl3D = 0x10;
constexpr uint32_t kBufferCtrlFrequency = 0x20;
constexpr uint32_t kBufferCtrlPan = 0x40;
constexpr uint32_t kBufferCtrlVolume = 0x80;
constexpr uint32_t kBufferStickyFocus = 0x4000;

struct BufferDesc {
  uint32_t size = 20;        // of the description, as the sound layer fills it in
  uint32_t flags = 0;        // kBuffer...
  uint32_t bufferBytes = 0;  // 0 for the primary buffer
  WaveFormat format;         // ignored for the primary buffer
};

// Status bits.
constexpr uint32_t kStatusPlaying = 0x1;
constexpr uint32_t kStatusBufferLost = 0x2;
constexpr uint32_t kStatusLooping = 0x4;
// Play flags.
constexpr uint32_t kPlayLooping = 0x1;
// Cooperative levels.
constexpr uint32_t kCoopNormal = 1;

// Volume and pan in hundredths of a decibel. Volume: 0 full, -10000 silent. Pan: negative
// attenuates the right side by its amount, positive the left; -10000 left only, 10000 right
// only.
constexpr int32_t kVolumeMax = 0;
constexpr int32_t kVolumeMin = -10000;
constexpr int32_t kPanLeft = -10000;
constexpr int32_t kPanCenter = 0;
constexpr int32_t kPanRight = 10000;

class SoundBuffer {
 public:
  virtual ~SoundBuffer() = default;

  // The whole sample memory is one region here, so part2 always comes back empty; the
  // parameters keep the shape of a ring-buffer lock. A second lock before the unlock is
  // kErrInvalidCall.
  virtual Result Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                      uint32_t* bytes2) = 0;
  virtual Result Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) = 0;
  // Byte offset into the samples (rounded down to a whole frame).
  virtual Result SetCurrentPosition(uint32_t byteOffset) = 0;
  // From the current position; once to the end (the position is then back at 0), or
  // around and around with kPlayLooping. Playing a playing buffer changes only the flags.
  virtual Result Play(uint32_t flags) = 0;
  // The position stays where the sound was.
  virtual Result Stop() = 0;
  // Outside -10000..0: kErrInvalidParams, nothing changes.
  virtual Result SetVolume(int32_t hundredthsDb) = 0;
  // Outside -10000..10000: kErrInvalidParams, nothing changes.
  virtual Result SetPan(int32_t hundredthsDb) = 0;
  // The rate the samples are played at (100..200000 Hz, or 0 for the rate of the buffer's
  // format); resampled to the device's rate.
  virtual Result SetFrequency(uint32_t samplesPerSec) = 0;
  virtual Result GetStatus(uint32_t& status) = 0;
};

// The MIDI sequencer of a device: one Standard MIDI File at a time, rendered with a General
// MIDI soundfont into the device's output.
class MusicSequencer {
 public:
  virtual ~MusicSequencer() = default;

  // Loads path (closing what was open), stopped at its start. False, with a reason for the
  // log in error, when it cannot be played: no soundfont, not a MIDI file, unreadable.
  virtual bool Open(const std::string& path, std::string& error) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // From the current position; at the end nothing plays until Rewind.
  virtual void Play() = 0;
  // Silences what sounds; the position stays.
  virtual void Stop() = 0;
  // Back to the start; a playing piece goes on playing from there.
  virtual void Rewind() = 0;
  virtual bool Playing() const = 0;
  virtual bool AtEnd() const = 0;
  // Called when a playing piece reaches its end, on whatever thread renders the output (the
  // audio thread on a real device). It must only post a message and return (it may not call
  // SetEndHandler). Once SetEndHandler returns, the old handler is not called again.
  virtual void SetEndHandler(std::function<void()> onEnd) = 0;
};

// One device object: the output, its buffers and its sequencer.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  virtual Result SetCooperativeLevel(platform::NativeWindow* window, uint32_t level) = 0;
  // With kBufferPrimary: the output itself (status, volume and pan only; no lock). Otherwise
  // a secondary buffer of desc.bufferBytes bytes of desc.format, silent (zero samples).
  // Formats other than PCM with 1 or 2 channels of 8 or 16 bits: kErrBadFormat; a size
  // outside 4..0x0FFFFFFF bytes: kErrInvalidParams.
  virtual Result CreateSoundBuffer(const BufferDesc& desc, std::shared_ptr<SoundBuffer>& out) = 0;
  // A new buffer over the same samples, stopped at position 0, with the original's volume,
  // pan and frequency. Only secondary buffers of this device can be duplicated.
  virtual Result DuplicateSoundBuffer(const std::shared_ptr<SoundBuffer>& original,
                                      std::shared_ptr<SoundBuffer>& out) = 0;
  // The device's sequencer, made on first use; it lives as long as the device.
  virtual MusicSequencer& Sequencer() = 0;
};

// A backend. Handles it gives out are owned by their holders only: the service keeps no
// shared_ptr to a buffer or device it handed out, so a handle's use_count() counts the
// holders outside the service (the sound layer reports a release that leaves one behind).
class AudioSystem {
 public:
  virtual ~AudioSystem() = default;
  // The default device. A machine without one answers kErrNoDriver: the game plays
  // silently.
  virtual Result CreateDevice(std::shared_ptr<AudioDevice>& out) = 0;
};

}  // namespace pelmora::audio
