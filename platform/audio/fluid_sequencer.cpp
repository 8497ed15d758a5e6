#include "platform/audio/fluid_sequencer.h"

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/app/data_file.h"
#include "platform/audio/midi_file_check.h"
#include "platform/audio/soundfont_search.h"

namespace pelmora::audio {
namespace {

// FluidSynth's own gain: a General MIDI arrangement then averages about -28 dB below full
// scale with peaks near -10 dB, a few decibels under the sound effects.
constexpr double kSynthGain = 0.25;
constexpr float kFullScale = 32767.0f;
// Larger files are not music for this game.
constexpr size_t kMaxMidiBytes = 16 << 20;
// FluidSynth renders this many frames at a time, and so holds up to this many ahead.
constexpr uint32_t kFlushFrames = 64;
// Voices the synthesizer keeps at most. FluidSynth's 256 cost about a tenth more to render than
// 128, and only three of the game's eighteen pieces ever reach past 128, in the release tails
// of dense chords: rendered with 128, fifteen come out the same to the last bit, and those
// three differ by at most 0.05 dB in level and in every octave band from 63 Hz to 8 kHz (the
// difference of the two signals at least 21 dB under the piece; tools/music/render-check
// --compare). Reverb and chorus stay: without them the pieces are drier, the chorus alone
// carrying some 2 dB of their level, for a few per cent of the synthesizer's time.
constexpr int kPolyphony = 128;

void NoLog(int, const char*, void*) {}

// FluidSynth writes warnings (and the soundfont's complaints) to the console by default;
// what goes wrong for us reaches the caller as Open's reason instead.
void QuietFluidSynth() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level = 0; level < LAST_LOG_LEVEL; ++level) {
      fluid_set_log_function(level, NoLog, nullptr);
    }
  });
}

// FluidSynth reads a soundfont's samples in an OpenMP parallel region, which leaves a pool
// of idle threads, one per core, for the rest of the process: a poor trade for a load of a
// few tens of milliseconds. This keeps the calling thread's regions to one thread while it
// lives. The functions are looked up at run time, so a FluidSynth without OpenMP needs
// nothing.
class OneOpenMpThread {
 public:
  OneOpenMpThread()
      : get_(reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "omp_get_max_threads"))),
        set_(reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) {
    if (get_ == nullptr || set_ == nullptr) return;
    saved_ = get_();
    set_(1);
  }
  ~OneOpenMpThread() {
    if (saved_ > 0) set_(saved_);
  }
  OneOpenMpThread(const OneOpenMpThread&) = delete;
  OneOpenMpThread& operator=(const OneOpenMpThread&) = delete;

 private:
  int (*get_)();
  void (*set_)(int);
  int saved_ = 0;
};

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
  platform::DataFile file = platform::ReadDataFile(path, kMaxMidiBytes);
  switch (file.status) {
    case platform::DataFileStatus::Ok:
      bytes = std::move(file.bytes);
      return true;
    case platform::DataFileStatus::NotAFile:
      why = file.why;
      return false;
    case platform::DataFileStatus::TooLarge:
      why = "too large for a MIDI file";
      return false;
    case platform::DataFileStatus::Missing:
    case platform::DataFileStatus::Failed:
      break;
  }
  why = "cannot read (" + file.why + ")";
  return false;
}

std::string NoSoundFontReason(const std::string& choice) {
  if (!choice.empty()) return "no soundfont: " + choice + " is not a readable file";
  std::string reason = "no General MIDI soundfont found (looked for";
  const char* sep = " ";
  for (const std::string& p : SoundFontSearchPaths()) {
    reason += sep + p;
    sep = ", ";
  }
  return reason + ")";
}

}  // namespace

FluidSequencer::FluidSequencer(std::shared_ptr<MixerCore> core)
    : core_(std::move(core)),
      fadeFrames_(std::min(core_->RampFrames(), MixerCore::kChunkFrames)),
      drainFrames_(core_->Rate() * 3 / 2),
      quietFrames_(drainFrames_),
      fade_(2 * size_t(fadeFrames_), 0.0f) {
  QuietFluidSynth();
  auto lock = core_->Lock();
  core_->SetMusic(lock, this);
}

FluidSequencer::~FluidSequencer() {
  std::unique_ptr<Synth> synth;
  {
    auto lock = core_->Lock();
    core_->SetMusic(lock, nullptr);
    player_.reset();
    synth = std::move(synth_);
  }
  core_->SetMusicEndHandler(nullptr);
}

void FluidSequencer::SetSoundFont(std::string path) {
  fontChoice_ = std::move(path);
}

std::unique_ptr<FluidSequencer::Synth> FluidSequencer::MakeSynth(std::string& error) const {
  const std::string path = FindSoundFont(fontChoice_);
  if (path.empty()) {
    error = NoSoundFontReason(fontChoice_);
    return nullptr;
  }
  auto s = std::make_unique<Synth>();
  s->fontChoice = fontChoice_;
  s->settings.reset(new_fluid_settings());
  if (!s->settings) {
    error = "the synthesizer could not be set up";
    return nullptr;
  }
  fluid_settings_t* settings = s->settings.get();
  fluid_settings_setnum(settings, "synth.sample-rate", double(core_->Rate()));
  fluid_settings_setnum(settings, "synth.gain", kSynthGain);
  fluid_settings_setint(settings, "synth.polyphony", kPolyphony);
  // The player's clock is the samples rendered, so music follows the output exactly.
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  // We render under our own lock; the samples need not be pinned in memory.
  fluid_settings_setint(settings, "synth.threadsafe-api", 0);
  fluid_settings_setint(settings, "synth.lock-memory", 0);
  s->synth.reset(new_fluid_synth(settings));
  if (!s->synth) {
    error = "the synthesizer could not be set up";
    return nullptr;
  }
  OneOpenMpThread oneThread;
  if (fluid_synth_sfload(s->synth.get(), path.c_str(), 1) == FLUID_FAILED) {
    error = "no soundfont: " + path + " could not be loaded";
    return nullptr;
  }
  return s;
}

bool FluidSequencer::Open(const std::string& path, std::string& error) {
  std::vector<uint8_t> bytes;
  std::string why;
  bool ok = ReadWholeFile(path, bytes, why);
  if (ok) {
    why = CheckStandardMidiFile(bytes);
    ok = why.empty();
  }
  if (!ok) error = path + ": " + why;

  std::unique_ptr<Synth> fresh;
  if (ok && (!synth_ || synth_->fontChoice != fontChoice_)) {
    fresh = MakeSynth(error);
    ok = fresh != nullptr;
  }

  auto lock = core_->Lock();
  CloseLocked();
  if (!ok) return false;
  if (fresh) std::swap(synth_, fresh);  // the old one goes when this returns
  midi_ = std::move(bytes);
  NewPlayerLocked();
  if (!player_) {
    midi_.clear();
    error = path + ": the synthesizer's player could not take it";
    return false;
  }
  return true;
}

void FluidSequencer::NewPlayerLocked() {
  player_.reset(new_fluid_player(synth_->synth.get()));
  if (player_ && fluid_player_add_mem(player_.get(), midi_.data(), midi_.size()) != FLUID_OK) {
    player_.reset();
  }
  atEnd_ = false;
  totalTicks_ = 0;
}

void FluidSequencer::FadeOutLocked(bool reset) {
  if (!synth_) return;
  fluid_synth_t* synth = synth_->synth.get();
  const bool audible = !muted_ && (playing_ || quietFrames_ < drainFrames_);
  if (audible) {
    // What is left of an earlier fade moves to the front; the new one adds to it.
    std::copy(fade_.begin() + 2 * fadePos_, fade_.begin() + 2 * (fadePos_ + fadeLeft_),
              fade_.begin());
    std::fill(fade_.begin() + 2 * fadeLeft_, fade_.end(), 0.0f);
    float* music = scratch_.data();
    fluid_synth_write_float(synth, int(fadeFrames_), music, 0, 2, music, 1, 2);
    const float perFrame = 1.0f / float(fadeFrames_);
    for (uint32_t i = 0; i < fadeFrames_; ++i) {
      float gain = kFullScale * float(fadeFrames_ - i) * perFrame;
      if (rampIn_ > i) gain *= float(fadeFrames_ - rampIn_ + i) * perFrame;
      fade_[2 * i] += music[2 * i] * gain;
      fade_[2 * i + 1] += music[2 * i + 1] * gain;
    }
    fadePos_ = 0;
    fadeLeft_ = fadeFrames_;
  }
  rampIn_ = 0;
  fluid_synth_all_sounds_off(synth, -1);
  if (reset) fluid_synth_system_reset(synth);
  // The synth renders a block ahead; what it holds from before the silence is dropped.
  float* drop = scratch_.data();
  fluid_synth_write_float(synth, int(kFlushFrames), drop, 0, 2, drop, 1, 2);
  muted_ = !reset;
  quietFrames_ = reset ? drainFrames_ : 0;
}

void FluidSequencer::CloseLocked() {
  seekTo_ = -1;
  parked_ = false;
  resumeTick_ = 0;
  playing_ = false;
  FadeOutLocked(true);
  player_.reset();
  midi_.clear();
  atEnd_ = false;
  muted_ = false;
}

void FluidSequencer::StartLocked() {
  if (muted_) {
    muted_ = false;
    rampIn_ = fadeFrames_;
  }
  fluid_player_play(player_.get());
  playing_ = true;
  quietFrames_ = 0;
}

void FluidSequencer::Close() {
  auto lock = core_->Lock();
  CloseLocked();
}

bool FluidSequencer::IsOpen() const {
  auto lock = core_->Lock();
  return player_ != nullptr || parked_;
}

void FluidSequencer::Play() {
  std::unique_ptr<Synth> fresh;
  int resumeTick = 0;
  {
    auto lock = core_->Lock();
    if (!parked_) {
      if (!player_ || atEnd_ || playing_) return;
      StartLocked();
      return;
    }
    resumeTick = resumeTick_;
  }
  // Music wanted again after a stop: the synthesizer is made anew, outside the lock.
  std::string error;
  fresh = MakeSynth(error);
  auto lock = core_->Lock();
  if (!parked_) return;  // closed or opened anew meanwhile
  if (!fresh) {
    // The soundfont went away since the piece was opened: it stays silent, as an open would.
    return;
  }
  parked_ = false;
  std::swap(synth_, fresh);
  NewPlayerLocked();
  if (!player_) return;
  muted_ = false;
  StartLocked();
  rampIn_ = fadeFrames_;
  // The player reads its file at its first block, and only a player that has can seek: the
  // piece runs unheard until it has gone to where it stopped (a block or two).
  seekTo_ = resumeTick > 0 ? resumeTick : -1;
  seekAsked_ = false;
}

bool FluidSequencer::SeekingLocked(uint32_t frames) {
  fluid_synth_t* synth = synth_->synth.get();
  fluid_player_t* player = player_.get();
  float* drop = scratch_.data();
  fluid_synth_write_float(synth, int(frames), drop, 0, 2, drop, 1, 2);
  if (!seekAsked_) {
    if (fluid_player_get_total_ticks(player) > 0 &&
        fluid_player_seek(player, seekTo_) == FLUID_OK) {
      seekAsked_ = true;
      fluid_synth_all_sounds_off(synth, -1);  // what its first block started
    }
  } else if (fluid_player_get_current_tick(player) >= seekTo_) {
    seekTo_ = -1;
    fluid_synth_all_sounds_off(synth, -1);
    rampIn_ = fadeFrames_;
  }
  quietFrames_ = 0;
  return false;
}

void FluidSequencer::Stop() {
  std::unique_ptr<Synth> synth;
  std::unique_ptr<fluid_player_t, PlayerDeleter> player;
  auto lock = core_->Lock();
  if (!player_) return;
  if (playing_) fluid_player_stop(player_.get());
  FadeOutLocked(false);
  playing_ = false;
  // Music switched off: the synthesizer and its soundfont, most of the game's memory, go until
  // music is wanted again (the fade is rendered already). Play makes them anew and goes on
  // from here.
  resumeTick_ = seekTo_ >= 0 ? seekTo_ : fluid_player_get_current_tick(player_.get());
  seekTo_ = -1;
  parked_ = true;
  muted_ = false;
  quietFrames_ = drainFrames_;
  player = std::move(player_);
  synth = std::move(synth_);
  lock.unlock();
}

bool FluidSequencer::SynthesizerLoaded() const {
  auto lock = core_->Lock();
  return synth_ != nullptr;
}

void FluidSequencer::Rewind() {
  auto lock = core_->Lock();
  seekTo_ = -1;
  if (parked_) {
    resumeTick_ = 0;
    return;
  }
  if (!player_) return;
  const bool wasPlaying = playing_;
  FadeOutLocked(true);
  playing_ = false;
  muted_ = false;
  NewPlayerLocked();
  if (player_ && wasPlaying) StartLocked();
}

bool FluidSequencer::Playing() const {
  auto lock = core_->Lock();
  return playing_;
}

bool FluidSequencer::AtEnd() const {
  auto lock = core_->Lock();
  return atEnd_;
}

void FluidSequencer::SetEndHandler(std::function<void()> onEnd) {
  core_->SetMusicEndHandler(std::move(onEnd));
}

bool FluidSequencer::Sounding() const {
  return fadeLeft_ > 0 || (synth_ != nullptr && (playing_ || quietFrames_ < drainFrames_));
}

bool FluidSequencer::Render(float* mix, uint32_t frames) {
  const uint32_t fading = std::min(frames, fadeLeft_);
  const float* fade = fade_.data() + 2 * size_t(fadePos_);
  for (uint32_t i = 0; i < 2 * fading; ++i) mix[i] += fade[i];
  fadePos_ += fading;
  fadeLeft_ -= fading;
  if (!synth_ || !(playing_ || quietFrames_ < drainFrames_)) return false;

  if (seekTo_ >= 0 && playing_) return SeekingLocked(frames);
  fluid_synth_t* synth = synth_->synth.get();
  float* music = scratch_.data();
  fluid_synth_write_float(synth, int(frames), music, 0, 2, music, 1, 2);
  if (!muted_) {
    const float perFrame = 1.0f / float(fadeFrames_);
    for (uint32_t i = 0; i < frames; ++i) {
      float gain = kFullScale;
      if (rampIn_ > 0) {
        gain *= float(fadeFrames_ - rampIn_) * perFrame;
        --rampIn_;
      }
      mix[2 * i] += music[2 * i] * gain;
      mix[2 * i + 1] += music[2 * i + 1] * gain;
    }
  }
  if (fluid_synth_get_active_voice_count(synth) > 0) {
    quietFrames_ = 0;
  } else {
    quietFrames_ = std::min(quietFrames_ + frames, drainFrames_);
  }

  if (!playing_ || !ReachedEnd()) return false;
  playing_ = false;
  atEnd_ = true;
  fluid_player_stop(player_.get());  // releases the notes still held
  return true;
}

bool FluidSequencer::ReachedEnd() {
  fluid_player_t* player = player_.get();
  if (fluid_player_get_status(player) == FLUID_PLAYER_DONE) return true;
  // The player itself only finishes once every voice is silent and a while after; the
  // piece ends at its last event.
  if (totalTicks_ <= 0) totalTicks_ = fluid_player_get_total_ticks(player);
  return totalTicks_ > 0 && fluid_player_get_current_tick(player) >= totalTicks_;
}

}  // namespace pelmora::audio
