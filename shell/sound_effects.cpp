/*
 * Turns an effect's index, screen position and the settings into a channel, pan and volume, then
 * starts the wave on that channel.
 */
#include "shell/sound_effects.h"

#include "sound/murio.h"
#include "sound/murio_wave.h"

namespace pelmora {

// With panSetting 5, x 320 gives 1600 and x 0 gives -1600.
int32_t EffectPan(int32_t x, int32_t panSetting) {
  return (x - 160) * panSetting * 2;
}

// Each step is 5 dB: 5 gives 0, 0 gives -2500.
int32_t EffectVolume(int32_t volumeSetting) {
  return volumeSetting * 500 - 2500;
}

namespace {

void Start(sound::TMurioChannel& channel, sound::TMurioWaveData* wave, int32_t pan,
           int32_t volume) {
  channel.Stop();
  // Pan and volume come after this call, since it replaces the buffer they act on.
  channel.SetWaveData(wave);
  channel.SetPan(pan);
  channel.SetVolume(volume);
  channel.Play();
}

}  // namespace

void PlaySE(sound::TMurio& murio, const SoundEffectSet& effects, const GameSettings& settings,
            SoundState& state, int32_t index, int32_t x) {
  if (!settings.EnableSE) return;
  if (index < 0 || index >= kSoundEffectCount) return;
  sound::TMurioWaveData* wave = effects[static_cast<size_t>(index)].get();
  const int32_t pan = EffectPan(x, settings.Pan);
  const int32_t volume = EffectVolume(settings.Volume);
  if (settings.Priority) {
    Start(*murio.GetChannel(state.NextSeChannel), wave, pan, volume);
    ++state.NextSeChannel;
    if (state.NextSeChannel >= settings.Channel) state.NextSeChannel = 0;
    return;
  }
  for (int32_t i = 0; i < settings.Channel; ++i) {
    sound::TMurioChannel& channel = *murio.GetChannel(i);
    // A channel without a buffer also reports 0.
    if (channel.GetStatus() == 0) {
      Start(channel, wave, pan, volume);
      return;
    }
  }
}

}  // namespace pelmora
