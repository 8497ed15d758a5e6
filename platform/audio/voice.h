// The playing state of one sound buffer, and how the mixer adds it to the output.
//
// A voice reads its store through a playhead: a frame position in 32.32 fixed point that
// moves by rate / device rate per output frame, with linear interpolation between frames
// (a step of exactly 1.0 copies the samples unchanged). Starting where the signal is not
// silent ramps the voice in; a stop or a jump of a sounding voice hands the old position to
// the tail, which goes on playing while it ramps out. Both ramps last RampFrames() of the
// mixer, a few milliseconds, so no start or stop clicks.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/gain.h"
#include "platform/audio/sample_store.h"

namespace pelmora::audio {

struct Playhead {
  uint64_t pos = 0;   // frames, 32.32 fixed point
  uint32_t ramp = 0;  // frames of the ramp still to go
};

struct Voice {
  std::shared_ptr<SampleStore> store;
  uint32_t frequency = 0;
  uint64_t step = 0;  // frames of the store per output frame, 32.32
  int32_t volume = 0;
  int32_t pan = 0;
  StereoGain gain;

  bool playing = false;
  bool looping = false;
  Playhead head;  // ramp: of the ramp in

  bool tailSounding = false;
  bool tailLooping = false;
  Playhead tail;  // ramp: of the ramp out
};

// The step that plays frequency Hz at deviceRate Hz.
uint64_t StepFor(uint32_t frequency, uint32_t deviceRate);

// Starts the head at frame position pos, ramping in when the signal there is not silent.
void StartHead(Voice& voice, uint64_t pos, uint32_t rampFrames);

// The sounding head becomes the tail and ramps out from the level it has now.
void CutToTail(Voice& voice, uint32_t rampFrames);

// Adds frames frames of the voice to the interleaved stereo mix. A play-once head that runs
// off the end stops the voice with its position back at 0.
void MixVoice(Voice& voice, uint32_t rampFrames, float* mix, uint32_t frames);

// A tail on its own (the buffer it came from is gone): ramps out and then falls silent.
// Returns false once it is silent.
bool MixTail(const SampleStore& store, Playhead& tail, uint64_t step, bool looping, StereoGain gain,
             uint32_t rampFrames, float* mix, uint32_t frames);

}  // namespace pelmora::audio
