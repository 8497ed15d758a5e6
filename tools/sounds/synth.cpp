/*
 * Mixes tones and filtered noise into a buffer of doubles and turns the result into 16-bit
 * samples. Each Add walks one note sample by sample, asking the pitch or cutoff glide and the
 * envelope for their values at that moment. Phase, filter memory and random state are local to one
 * Add, so notes meet only as a sum. Saturate reshapes what has been mixed so far, so anything
 * added later stays unshaped. Finish works on a copy and leaves the buffer as it was.
 */
#include "tools/sounds/synth.h"

#include <algorithm>
#include <cmath>

namespace pelmora::synth {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Band-limited step correction (polyBLEP): takes the worst aliasing off the edges of the
// square and saw waves, which would otherwise fold back audibly at 22050 Hz.
double PolyBlep(double t, double dt) {
  // t is the phase in 0..1 and dt the phase step of one sample. Just after the edge the correction
  // climbs from -1 at t = 0 to 0 at t = dt.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  // Just before the edge it climbs from 0 to 1, so a saw about to wrap is pulled from 1 towards 0,
  // where the other side starts.
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double Oscillate(Wave wave, double phase, double dt, double duty) {
  switch (wave) {
    case Wave::kSine:
      return std::sin(2.0 * kPi * phase);
    case Wave::kTriangle:
      return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    case Wave::kSaw:
      return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
    case Wave::kSquare: {
      double v = phase < duty ? 1.0 : -1.0;
      v += PolyBlep(phase, dt);
      // Shifting the phase puts the falling edge at zero, where PolyBlep expects it: with duty
      // 0.25, phase 0.25 becomes 0.
      v -= PolyBlep(std::fmod(phase + 1.0 - duty, 1.0), dt);
      // A pulse narrower than half carries a DC part; take it off at the source.
      return v - (2.0 * duty - 1.0);
    }
  }
  return 0.0;
}

// Moves by equal ratios in equal times: from 400 to 100, halfway through the glide gives 200. Both
// ends must be above zero, since their ratio is raised to a power.
double Glide(double from, double to, double glide, double t) {
  if (glide <= 0.0 || t >= glide) return to;
  return from * std::pow(to / from, t / glide);
}

}  // namespace

// The state must not be zero, because shifts and XORs would then yield zero forever; the
// constructor replaces a zero seed for that reason.
uint32_t Rng::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

float Rng::Bipolar() {
  // The top 24 bits fit a float exactly: 0 gives -1, 8388608 gives 0, and the largest value stays
  // just below 1.
  return static_cast<float>(Next() >> 8) / 8388608.0f - 1.0f;
}

// t is reduced by each stage as it is passed, so every test sees the time within its own stage.
// The strict comparisons skip a stage of zero length before it can divide by zero. With attack
// 0.01, decay 0.02 and sustain 0.5, t = 0.02 is halfway through the decay and gives 0.75.
double Adsr::At(double t) const {
  if (t < 0.0) return 0.0;
  if (t < attack) return t / attack;
  t -= attack;
  if (t < decay) return 1.0 - (1.0 - sustain) * (t / decay);
  t -= decay;
  if (t < hold) return sustain;
  t -= hold;
  if (t >= release) return 0.0;
  const double x = t / release;  // 0..1
  // Exponential-like fall that still reaches zero exactly at the end.
  const double k = release_curve;
  // Subtracting exp(-k) and rescaling pins the curve to 1 at x = 0 and 0 at x = 1. With k = 3 the
  // level at x = 0.5 is about 0.18, against 0.5 for the straight line.
  const double shaped =
      k <= 1.0 ? 1.0 - x : (std::exp(-k * x) - std::exp(-k)) / (1.0 - std::exp(-k));
  return sustain * shaped;
}

double Pitch::At(double t) const {
  double f = Glide(from, to, glide, t);
  if (vibrato_depth != 0.0) {
    // Twelve semitones make a factor of two, so the swing is a ratio and keeps its musical width
    // while the pitch glides.
    f *= std::pow(2.0, vibrato_depth * std::sin(2.0 * kPi * vibrato_hz * t) / 12.0);
  }
  return f;
}

// Holds at least one sample even for a zero length, because Finish divides by the sample count.
Buffer::Buffer(double seconds)
    : samples_(static_cast<size_t>(std::max(1.0, std::round(seconds * kSampleRate))), 0.0) {}

void Buffer::Add(double start, const Tone& tone) {
  const long first = std::lround(start * kSampleRate);
  const long count = std::lround(tone.env.Length() * kSampleRate);
  const long size = static_cast<long>(samples_.size());
  double phase = 0.0;
  double lp = 0.0;
  double lp2 = 0.0;
  // A coefficient of 1 makes both filter stages copy their input, so an unfiltered tone takes the
  // same path.
  const double lp_a =
      tone.lowpass_hz > 0.0 ? 1.0 - std::exp(-2.0 * kPi * tone.lowpass_hz / kSampleRate) : 1.0;
  for (long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double dt = tone.pitch.At(t) / kSampleRate;
    double v = Oscillate(tone.wave, phase, dt, tone.duty);
    // The phase is accumulated rather than computed from t, which keeps the wave continuous while
    // the pitch changes. Taking off the floor keeps it in 0..1 for Oscillate.
    phase += dt;
    phase -= std::floor(phase);
    lp += lp_a * (v - lp);
    lp2 += lp_a * (lp - lp2);
    const long at = first + i;
    // Samples outside the buffer are dropped, but the oscillator and filters still advance, so a
    // note with a negative start enters as if already playing.
    if (at >= 0 && at < size) samples_[at] += lp2 * tone.env.At(t) * tone.level;
  }
}

void Buffer::Add(double start, const Noise& noise) {
  const long first = std::lround(start * kSampleRate);
  const long count = std::lround(noise.env.Length() * kSampleRate);
  const long size = static_cast<long>(samples_.size());
  Rng rng(noise.seed);
  // Chamberlin state-variable filter; the cutoff is kept well below a sixth of the rate,
  // where this form stays stable.
  double low = 0.0;
  double band = 0.0;
  const double len = noise.env.Length();
  for (long i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double fc = std::min(Glide(noise.cutoff_from, noise.cutoff_to, len, t), 3500.0);
    const double f = 2.0 * std::sin(kPi * fc / kSampleRate);
    const double in = rng.Bipolar();
    // The order matters: low uses the previous band, high the new low, and band the new high.
    low += f * band;
    const double high = in - low - noise.resonance * band;
    band += f * high;
    double v = 0.0;
    switch (noise.mode) {
      case FilterMode::kLowPass:
        v = low;
        break;
      case FilterMode::kBandPass:
        v = band;
        break;
      case FilterMode::kHighPass:
        v = high;
        break;
    }
    const long at = first + i;
    if (at >= 0 && at < size) samples_[at] += v * noise.env.At(t) * noise.level;
  }
}

void Buffer::Saturate(double drive) {
  // Dividing by tanh(drive) keeps an input of 1 at 1 while quieter samples rise: with drive 2, 0.5
  // becomes about 0.79. The drive must not be zero.
  const double norm = std::tanh(drive);
  for (double& s : samples_) s = std::tanh(s * drive) / norm;
}

std::vector<int16_t> Buffer::Finish(double peak, double fade_in_s, double fade_out_s) const {
  std::vector<double> x = samples_;
  // DC blocker at about 20 Hz, then take off what mean is left.
  const double r = 1.0 - 2.0 * kPi * 20.0 / kSampleRate;
  double prev_in = 0.0;
  double prev_out = 0.0;
  for (double& s : x) {
    const double out = s - prev_in + r * prev_out;
    prev_in = s;
    prev_out = out;
    s = out;
  }
  double mean = 0.0;
  for (double s : x) mean += s;
  mean /= static_cast<double>(x.size());
  for (double& s : x) s -= mean;

  // Raised-cosine fades that reach exactly zero at the first and last sample.
  const size_t n = x.size();
  // The fades follow the DC removal, which would otherwise shift the ends off zero again. Each
  // covers at most half the sound, so they don't overlap; 0.003 s gives 67 samples.
  const size_t fin = std::min(n / 2, static_cast<size_t>(fade_in_s * kSampleRate) + 1);
  const size_t fout = std::min(n / 2, static_cast<size_t>(fade_out_s * kSampleRate) + 1);
  for (size_t i = 0; i < fin; ++i) {
    x[i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(fin));
  }
  for (size_t i = 0; i < fout; ++i) {
    x[n - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(fout));
  }

  // The peak is measured after the fades, so the loudest remaining sample lands on the requested
  // level. A silent buffer gets scale 0 instead of a division by zero.
  double max = 0.0;
  for (double s : x) max = std::max(max, std::fabs(s));
  const double scale = max > 0.0 ? peak * 32767.0 / max : 0.0;
  std::vector<int16_t> out(n);
  for (size_t i = 0; i < n; ++i) {
    const double v = std::clamp(std::round(x[i] * scale), -32767.0, 32767.0);
    out[i] = static_cast<int16_t>(v);
  }
  return out;
}

}  // namespace pelmora::synth
