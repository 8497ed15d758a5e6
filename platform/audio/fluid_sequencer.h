// The device's MIDI sequencer: FluidSynth with a General MIDI soundfont, one player per
// opened file, rendered by the mixer into the device's output.
//
// Everything the audio thread touches is changed under the mixer's lock. The synthesizer is
// made and the soundfont loaded at the first Open, outside the lock, so a playing effect does
// not stall while it loads; a Stop frees both (music switched off), and the next Play makes
// them again and goes on where the piece stopped. The end of a piece is its last event, as a
// sequencer device counts it; notes still ringing then fade on their own while the end handler
// already runs.
#pragma once

#include <fluidsynth.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_service.h"
#include "platform/audio/mixer_core.h"

namespace pelmora::audio {

class FluidSequencer : public MusicSequencer, private MusicSource {
 public:
  explicit FluidSequencer(std::shared_ptr<MixerCore> core);
  ~FluidSequencer() override;
  FluidSequencer(const FluidSequencer&) = delete;
  FluidSequencer& operator=(const FluidSequencer&) = delete;

  // The soundfont file to use from the next Open on; "" searches Debian's places.
  void SetSoundFont(std::string path);

  bool Open(const std::string& path, std::string& error) override;
  void Close() override;
  bool IsOpen() const override;
  void Play() override;
  // Fades what sounds out over a few milliseconds, silences every note and frees the
  // synthesizer; Play picks up where it stopped, fading in.
  void Stop() override;
  // Back to the start; a playing piece goes on playing from there.
  void Rewind() override;
  bool Playing() const override;
  bool AtEnd() const override;
  void SetEndHandler(std::function<void()> onEnd) override;
  // A synthesizer with its soundfont is in memory.
  bool SynthesizerLoaded() const;

 private:
  struct SettingsDeleter {
    void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
  };
  struct SynthDeleter {
    void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
  };
  struct PlayerDeleter {
    void operator()(fluid_player_t* p) const { delete_fluid_player(p); }
  };
  // A synthesizer with its soundfont loaded (the synth goes before its settings).
  struct Synth {
    std::unique_ptr<fluid_settings_t, SettingsDeleter> settings;
    std::unique_ptr<fluid_synth_t, SynthDeleter> synth;
    std::string fontChoice;
  };

  std::unique_ptr<Synth> MakeSynth(std::string& error) const;
  void CloseLocked();
  void NewPlayerLocked();
  void StartLocked();
  // Renders a short fade of what sounds now for the mixer to play out, then silences the
  // synth: with reset, its channels and reverb too; without, the reverb drains unheard.
  void FadeOutLocked(bool reset);

  bool Sounding() const override;
  bool Render(float* mix, uint32_t frames) override;
  bool ReachedEnd();
  // Renders unheard while a piece made anew goes back to where it stopped.
  bool SeekingLocked(uint32_t frames);

  const std::shared_ptr<MixerCore> core_;
  const uint32_t fadeFrames_;   // length of the fades in and out
  const uint32_t drainFrames_;  // how long the reverb is rendered after the last voice
  std::string fontChoice_;

  // Under the mixer's lock.
  std::unique_ptr<Synth> synth_;
  std::unique_ptr<fluid_player_t, PlayerDeleter> player_;  // while a file is open
  std::vector<uint8_t> midi_;                              // the open file's bytes
  bool playing_ = false;
  bool atEnd_ = false;
  bool parked_ = false;  // stopped, the synthesizer freed; the piece stays open
  int resumeTick_ = 0;   // where a parked piece goes on
  int seekTo_ = -1;      // while >= 0: going there, unheard
  bool seekAsked_ = false;
  int totalTicks_ = 0;       // length of the piece, once the player has read it
  bool muted_ = false;       // stopped: what the synth still gives is dropped
  uint32_t rampIn_ = 0;      // frames of the fade in after a stop still to go
  uint32_t quietFrames_;     // since the synth last had a voice sounding
  std::vector<float> fade_;  // a fade out rendered ahead, interleaved
  uint32_t fadePos_ = 0;
  uint32_t fadeLeft_ = 0;
  std::array<float, 2 * MixerCore::kChunkFrames> scratch_{};
};

}  // namespace pelmora::audio
