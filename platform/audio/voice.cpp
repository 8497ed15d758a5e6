#include "platform/audio/voice.h"

#include <algorithm>
#include <cmath>

namespace pelmora::audio {
namespace {

// Below this (about -54 dB) a start does not click and is left as the sound begins.
constexpr float kSilentSample = 64.0f;
constexpr float kFraction = 1.0f / 4294967296.0f;

enum class Ramp { In, Out };

struct Run {
  uint32_t frames = 0;
  bool ranOff = false;  // a play-once read went past the last frame
};

// Adds up to frames frames read from head; a ramp out stops when its ramp is done.
Run MixHead(const SampleStore& store, Playhead& head, uint64_t step, bool looping, StereoGain gain,
            Ramp ramp, uint32_t rampFrames, float* mix, uint32_t frames) {
  Run run;
  const uint32_t count = store.frames;
  if (count == 0) return {0, true};
  const uint64_t end = uint64_t(count) << 32;
  const float perRampFrame = 1.0f / float(rampFrames);
  if (ramp == Ramp::Out) frames = std::min(frames, head.ramp);
  if (head.pos >= end) {  // the frequency or the samples changed under it
    if (!looping) return {0, true};
    head.pos %= end;
  }

  while (run.frames < frames) {
    const uint32_t i = uint32_t(head.pos >> 32);
    FrameSamples s = ReadFrame(store, i);
    if (const uint32_t frac = uint32_t(head.pos)) {
      const uint32_t j = i + 1 < count ? i + 1 : (looping ? 0 : i);
      const FrameSamples t = ReadFrame(store, j);
      const float f = float(frac) * kFraction;
      s.left += (t.left - s.left) * f;
      s.right += (t.right - s.right) * f;
    }
    float envelope = 1.0f;
    if (head.ramp > 0) {
      envelope = ramp == Ramp::Out ? float(head.ramp) * perRampFrame
                                   : float(rampFrames - head.ramp) * perRampFrame;
      --head.ramp;
    }
    float* out = mix + 2 * size_t(run.frames);
    out[0] += s.left * gain.left * envelope;
    out[1] += s.right * gain.right * envelope;
    ++run.frames;

    head.pos += step;
    if (head.pos >= end) {
      if (!looping) {
        run.ranOff = true;
        break;
      }
      head.pos %= end;
    }
  }
  return run;
}

bool MidSignal(const SampleStore& store, uint64_t pos) {
  if (store.frames == 0) return false;
  const FrameSamples s = ReadFrame(store, std::min(uint32_t(pos >> 32), store.frames - 1));
  return std::fabs(s.left) > kSilentSample || std::fabs(s.right) > kSilentSample;
}

}  // namespace

uint64_t StepFor(uint32_t frequency, uint32_t deviceRate) {
  return (uint64_t(frequency) << 32) / deviceRate;
}

void StartHead(Voice& voice, uint64_t pos, uint32_t rampFrames) {
  voice.head.pos = pos;
  voice.head.ramp = MidSignal(*voice.store, pos) ? rampFrames : 0;
}

void CutToTail(Voice& voice, uint32_t rampFrames) {
  if (!voice.playing) return;
  voice.tail.pos = voice.head.pos;
  // A head still ramping in hands over the level it has reached, not full level.
  voice.tail.ramp = rampFrames - voice.head.ramp;
  voice.tailLooping = voice.looping;
  voice.tailSounding = voice.tail.ramp > 0;
  voice.head.ramp = 0;
}

void MixVoice(Voice& voice, uint32_t rampFrames, float* mix, uint32_t frames) {
  const SampleStore& store = *voice.store;
  if (store.lockedBy != nullptr) return;  // being written: hold still until the unlock
  if (voice.tailSounding) {
    voice.tailSounding = MixTail(store, voice.tail, voice.step, voice.tailLooping, voice.gain,
                                 rampFrames, mix, frames);
  }
  if (voice.playing) {
    const Run run = MixHead(store, voice.head, voice.step, voice.looping, voice.gain, Ramp::In,
                            rampFrames, mix, frames);
    if (run.ranOff) {
      voice.playing = false;
      voice.looping = false;
      voice.head = Playhead{};
    }
  }
}

bool MixTail(const SampleStore& store, Playhead& tail, uint64_t step, bool looping, StereoGain gain,
             uint32_t rampFrames, float* mix, uint32_t frames) {
  const Run run = MixHead(store, tail, step, looping, gain, Ramp::Out, rampFrames, mix, frames);
  return !run.ranOff && tail.ramp > 0;
}

}  // namespace pelmora::audio
