#include "tools/sounds/effects.h"

#include <cmath>

#include "tools/sounds/synth.h"

namespace pelmora::synth {

namespace {

// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
double Note(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

constexpr int C4 = 60, E4 = 64, F4 = 65, G4 = 67;
constexpr int C5 = 72, E5 = 76, G5 = 79, A5 = 81, C6 = 84, E6 = 88, G6 = 91, C7 = 96, E7 = 100;

Tone Simple(Wave wave, double hz, double level, Adsr env) {
  Tone t;
  t.wave = wave;
  t.pitch.from = t.pitch.to = hz;
  t.level = level;
  t.env = env;
  return t;
}

Adsr Pluck(double attack, double release, double curve = 4.0) {
  Adsr e;
  e.attack = attack;
  e.release = release;
  e.release_curve = curve;
  return e;
}

// Menu choice: a light, short blip that slips down a little.
std::vector<int16_t> Choice() {
  Buffer b(0.09);
  Tone t = Simple(Wave::kTriangle, Note(E6), 0.8, Pluck(0.002, 0.075, 5.0));
  t.pitch.from = Note(E6) * 1.06;
  t.pitch.glide = 0.02;
  b.Add(0.0, t);
  b.Add(0.0, Simple(Wave::kSine, Note(E7), 0.15, Pluck(0.002, 0.03, 5.0)));
  return b.Finish(0.55);
}

// Enter: a brighter rising two-note confirm.
std::vector<int16_t> Enter() {
  Buffer b(0.26);
  const int notes[] = {C6, G6};
  for (int i = 0; i < 2; ++i) {
    const double start = 0.065 * i;
    Adsr env = Pluck(0.002, i == 0 ? 0.08 : 0.19, 4.0);
    Tone sq = Simple(Wave::kSquare, Note(notes[i]), 0.35, env);
    sq.duty = 0.25;
    sq.lowpass_hz = 4500.0;
    b.Add(start, sq);
    b.Add(start, Simple(Wave::kSine, Note(notes[i]), 0.6, env));
  }
  return b.Finish(0.6);
}

// Back: a soft falling two-note.
std::vector<int16_t> Back() {
  Buffer b(0.24);
  const int notes[] = {G5, C5};
  for (int i = 0; i < 2; ++i) {
    const double start = 0.07 * i;
    Adsr env = Pluck(0.003, i == 0 ? 0.085 : 0.16, 4.0);
    b.Add(start, Simple(Wave::kTriangle, Note(notes[i]), 0.8, env));
    Tone sq = Simple(Wave::kSquare, Note(notes[i]), 0.12, env);
    sq.lowpass_hz = 2500.0;
    b.Add(start, sq);
  }
  return b.Finish(0.55);
}

// One struck bell: inharmonic partials that die away at their own rates.
void Bell(Buffer& b, double start, double hz, double level, double length) {
  struct Partial {
    double ratio, level, decay;
  };
  const Partial partials[] = {
      {1.0, 1.0, 1.0}, {2.0, 0.35, 0.6}, {2.76, 0.25, 0.45}, {5.4, 0.08, 0.25}};
  for (const Partial& p : partials) {
    if (hz * p.ratio > 9000.0) continue;
    b.Add(start,
          Simple(Wave::kSine, hz * p.ratio, level * p.level, Pluck(0.003, length * p.decay, 5.0)));
  }
}

// Pause: a soft two-tone chime.
std::vector<int16_t> Pause() {
  Buffer b(0.75);
  Bell(b, 0.0, Note(A5), 0.6, 0.6);
  Bell(b, 0.11, Note(E5), 0.6, 0.62);
  return b.Finish(0.5);
}

// Block break: a crisp noisy crack over a short pitched body that drops.
std::vector<int16_t> Break() {
  Buffer b(0.17);
  Noise crack;
  crack.seed = 0xB4EA0001u;
  crack.mode = FilterMode::kHighPass;
  crack.cutoff_from = 3000.0;
  crack.cutoff_to = 1500.0;
  crack.env = Pluck(0.0005, 0.045, 5.0);
  crack.level = 0.7;
  b.Add(0.0, crack);
  Noise rattle;
  rattle.seed = 0xB4EA0002u;
  rattle.mode = FilterMode::kBandPass;
  rattle.cutoff_from = 2600.0;
  rattle.cutoff_to = 900.0;
  rattle.resonance = 0.5;
  rattle.env = Pluck(0.001, 0.12, 4.0);
  rattle.level = 0.6;
  b.Add(0.0, rattle);
  Tone body = Simple(Wave::kSquare, Note(E5), 0.3, Pluck(0.001, 0.1, 4.0));
  body.pitch.from = Note(E5);
  body.pitch.to = Note(E4);
  body.pitch.glide = 0.08;
  body.lowpass_hz = 2500.0;
  b.Add(0.0, body);
  return b.Finish(0.7);
}

// Reflect: a short wooden, slightly rubbery knock.
std::vector<int16_t> Reflect() {
  Buffer b(0.075);
  Tone knock = Simple(Wave::kSine, Note(F4) * 1.0, 0.9, Pluck(0.001, 0.065, 5.0));
  knock.pitch.from = Note(C5) * 1.2;
  knock.pitch.to = Note(F4);
  knock.pitch.glide = 0.018;
  b.Add(0.0, knock);
  b.Add(0.0, Simple(Wave::kSine, Note(F4) * 2.7, 0.25, Pluck(0.001, 0.025, 5.0)));
  Noise tick;
  tick.seed = 0x4A5A0001u;
  tick.cutoff_from = tick.cutoff_to = 2200.0;
  tick.resonance = 0.3;
  tick.env = Pluck(0.0005, 0.012, 4.0);
  tick.level = 1.2;
  b.Add(0.0, tick);
  return b.Finish(0.5, 0.001, 0.005);
}

// Buzzer: a low, harsh "bu-buu" of two detuned saws.
std::vector<int16_t> Buzzer() {
  Buffer b(0.42);
  struct Burst {
    double start, length;
  };
  const Burst bursts[] = {{0.0, 0.09}, {0.13, 0.26}};
  for (const Burst& burst : bursts) {
    Adsr env;
    env.attack = 0.004;
    env.hold = burst.length - 0.03;
    env.release = 0.026;
    env.release_curve = 2.0;
    for (double hz : {98.0, 103.5}) {
      Tone saw = Simple(Wave::kSaw, hz, 0.45, env);
      saw.lowpass_hz = 1400.0;
      b.Add(burst.start, saw);
    }
    Tone sq = Simple(Wave::kSquare, 49.0, 0.25, env);
    sq.lowpass_hz = 600.0;
    b.Add(burst.start, sq);
  }
  b.Saturate(1.8);
  return b.Finish(0.4);
}

// Tech used: a rising sweep with an airy whoosh behind it.
std::vector<int16_t> UseItem() {
  Buffer b(0.36);
  Adsr env;
  env.attack = 0.02;
  env.hold = 0.22;
  env.release = 0.11;
  Tone sweep = Simple(Wave::kSquare, 0.0, 0.3, env);
  sweep.pitch.from = 260.0;
  sweep.pitch.to = 2100.0;
  sweep.pitch.glide = 0.3;
  sweep.pitch.vibrato_hz = 22.0;
  sweep.pitch.vibrato_depth = 0.4;
  sweep.duty = 0.3;
  sweep.lowpass_hz = 3500.0;
  b.Add(0.0, sweep);
  Tone sine = sweep;
  sine.wave = Wave::kSine;
  sine.pitch.from *= 2.0;
  sine.pitch.to *= 2.0;
  sine.level = 0.25;
  sine.lowpass_hz = 0.0;
  b.Add(0.0, sine);
  Noise air;
  air.seed = 0x05E17E41u;
  air.cutoff_from = 500.0;
  air.cutoff_to = 3400.0;
  air.resonance = 0.6;
  air.env = env;
  air.level = 0.35;
  b.Add(0.0, air);
  return b.Finish(0.45);
}

// Tech gained: a quick sparkly arpeggio up a major chord, with a glint an octave above.
std::vector<int16_t> GetItem() {
  Buffer b(0.55);
  const int notes[] = {C6, E6, G6, C7, E7};
  for (int i = 0; i < 5; ++i) {
    const double start = 0.045 * i;
    const double hz = Note(notes[i]);
    Tone tri = Simple(Wave::kTriangle, hz, 0.5, Pluck(0.002, 0.3, 5.0));
    b.Add(start, tri);
    if (hz * 2.0 < 9000.0) {
      b.Add(start, Simple(Wave::kSine, hz * 2.0, 0.12, Pluck(0.002, 0.12, 5.0)));
    }
  }
  return b.Finish(0.55);
}

// A brassy fanfare voice: detuned saws through a softening filter, with a swell and a
// little late vibrato on long notes.
void Brass(Buffer& b, double start, int note, double length, double level) {
  Adsr env;
  env.attack = 0.015;
  env.decay = 0.06;
  env.sustain = 0.75;
  env.hold = std::max(0.0, length - 0.075);
  env.release = length > 0.3 ? 0.35 : 0.07;
  for (double detune : {1.0, 1.004}) {
    Tone saw = Simple(Wave::kSaw, Note(note) * detune, level * 0.5, env);
    saw.lowpass_hz = 2200.0;
    if (length > 0.3) {
      saw.pitch.vibrato_hz = 5.5;
      saw.pitch.vibrato_depth = 0.08;
    }
    b.Add(start, saw);
  }
  b.Add(start, Simple(Wave::kSine, Note(note), level * 0.3, env));
}

// Stage clear: a short major fanfare - a pickup, a held high C, then the closing chord.
std::vector<int16_t> StageClear() {
  Buffer b(2.4);
  struct Hit {
    double start;
    int note;
    double length;
  };
  const double s = 0.11;  // one step of the fanfare
  const Hit melody[] = {{0 * s, G4, 0.09}, {1 * s, C5, 0.09}, {2 * s, E5, 0.09}, {3 * s, G5, 0.3},
                        {6 * s, E5, 0.09}, {7 * s, G5, 0.09}, {8 * s, C6, 1.1}};
  for (const Hit& h : melody) Brass(b, h.start, h.note, h.length, 0.5);
  // The closing chord and a bass underneath it.
  for (int note : {E4, G4, C5}) Brass(b, 8 * s, note, 1.1, 0.28);
  for (const Hit& h : {Hit{3 * s, C4 - 12, 0.3}, Hit{8 * s, C4 - 12, 1.1}}) {
    Brass(b, h.start, h.note, h.length, 0.35);
  }
  // A soft cymbal-like shimmer on the last chord.
  Noise shimmer;
  shimmer.seed = 0x5C1EA400u;
  shimmer.mode = FilterMode::kHighPass;
  shimmer.cutoff_from = shimmer.cutoff_to = 3200.0;
  shimmer.env = Pluck(0.003, 0.9, 5.0);
  shimmer.level = 0.06;
  b.Add(8 * s, shimmer);
  return b.Finish(0.7, 0.003, 0.05);
}

// Overkill break: heavier and bassier than the plain break, with a sub thump under it.
std::vector<int16_t> RedBall() {
  Buffer b(0.34);
  Noise crack;
  crack.seed = 0x4EDBA111u;
  crack.mode = FilterMode::kLowPass;
  crack.cutoff_from = 3200.0;
  crack.cutoff_to = 500.0;
  crack.resonance = 0.9;
  crack.env = Pluck(0.0005, 0.16, 4.0);
  crack.level = 1.2;
  b.Add(0.0, crack);
  Noise snap;
  snap.seed = 0x4EDBA112u;
  snap.mode = FilterMode::kHighPass;
  snap.cutoff_from = snap.cutoff_to = 2500.0;
  snap.env = Pluck(0.0005, 0.03, 5.0);
  snap.level = 0.5;
  b.Add(0.0, snap);
  Tone body = Simple(Wave::kSquare, 0.0, 0.35, Pluck(0.001, 0.18, 4.0));
  body.pitch.from = 330.0;
  body.pitch.to = 110.0;
  body.pitch.glide = 0.12;
  body.lowpass_hz = 1500.0;
  b.Add(0.0, body);
  Tone sub = Simple(Wave::kSine, 0.0, 0.9, Pluck(0.002, 0.3, 3.0));
  sub.pitch.from = 120.0;
  sub.pitch.to = 45.0;
  sub.pitch.glide = 0.15;
  b.Add(0.0, sub);
  b.Saturate(1.5);
  return b.Finish(0.7);
}

}  // namespace

const std::vector<Effect>& Effects() {
  static const std::vector<Effect> effects = {
      {"choicev.wav", Choice},      {"enterv.wav", Enter},      {"backv.wav", Back},
      {"pausev.wav", Pause},        {"break2v.wav", Break},     {"hansyav.wav", Reflect},
      {"bubuuv.wav", Buzzer},       {"useitemv.wav", UseItem},  {"getitemv.wav", GetItem},
      {"stclearv.wav", StageClear}, {"redball2v.wav", RedBall},
  };
  return effects;
}

}  // namespace pelmora::synth
