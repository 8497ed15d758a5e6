// A tiny synthesis kit for the game's sound effects: oscillators, envelopes, filtered noise and
// pitch sweeps mixed into a float buffer, then finished into clean 16-bit samples.
#pragma once

#include <cstdint>
#include <vector>

namespace pelmora::synth {

constexpr int kSampleRate = 22050;

// xorshift32: the same seed gives the same noise on every machine, so builds reproduce.
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next();
  // Uniform in [-1, 1).
  float Bipolar();

 private:
  uint32_t state_;
};

enum class Wave { kSine, kTriangle, kSquare, kSaw };

// Attack, decay to the sustain level, hold, release; times in seconds. The note lasts
// attack + decay + hold + release.
struct Adsr {
  double attack = 0.002;
  double decay = 0.0;
  double sustain = 1.0;
  double hold = 0.0;
  double release = 0.05;
  // Release shape: 1 is linear, larger values fall faster at first (exponential-like).
  double release_curve = 3.0;

  double Length() const { return attack + decay + hold + release; }
  double At(double t) const;
};

// A pitch that glides exponentially from `from` to `to` Hz over `glide` seconds, with
// optional vibrato.
struct Pitch {
  double from = 440.0;
  double to = 440.0;
  double glide = 0.0;
  double vibrato_hz = 0.0;
  double vibrato_depth = 0.0;  // in semitones

  double At(double t) const;
};

struct Tone {
  Wave wave = Wave::kSine;
  Pitch pitch;
  Adsr env;
  double level = 1.0;
  // Pulse width of the square wave, 0..1.
  double duty = 0.5;
  // Two-pole low-pass on the tone (0 = off), to soften bright waves.
  double lowpass_hz = 0.0;
};

enum class FilterMode { kLowPass, kBandPass, kHighPass };

struct Noise {
  uint32_t seed = 1;
  FilterMode mode = FilterMode::kBandPass;
  // The cutoff glides exponentially from `cutoff_from` to `cutoff_to` over the note.
  double cutoff_from = 2000.0;
  double cutoff_to = 2000.0;
  double resonance = 0.7;  // state-variable filter damping: lower rings more
  Adsr env;
  double level = 1.0;
};

class Buffer {
 public:
  explicit Buffer(double seconds);

  // Mixes a tone or filtered noise starting at `start` seconds; parts past the end are cut.
  void Add(double start, const Tone& tone);
  void Add(double start, const Noise& noise);
  // Soft saturation (tanh) with the given drive, for heavier, rounder sounds.
  void Saturate(double drive);

  // Removes DC with a gentle high-pass and the residual mean, fades both ends (a few ms) so
  // the sound starts and stops at zero, and scales to `peak` (fraction of full scale).
  std::vector<int16_t> Finish(double peak, double fade_in_s = 0.003,
                              double fade_out_s = 0.008) const;

 private:
  std::vector<double> samples_;
};

}  // namespace pelmora::synth
