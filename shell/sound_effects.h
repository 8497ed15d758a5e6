// The game's eleven sound effects, loaded from the asset archive at start-up, and how an
// effect picks its channel, volume and left-right position.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/sound_ids.h"
#include "shell/game_settings.h"

namespace pelmora::sound {
class TMurio;
class TMurioWaveData;
}  // namespace pelmora::sound

namespace pelmora {

// The archive entries, in effect order.
constexpr std::array<const char*, kSoundEffectCount> kSoundEffectEntries = {
    "choicev.wav", "enterv.wav",   "backv.wav",    "pausev.wav",   "break2v.wav",  "hansyav.wav",
    "bubuuv.wav",  "useitemv.wav", "getitemv.wav", "stclearv.wav", "redball2v.wav"};

using SoundEffectSet = std::array<std::unique_ptr<sound::TMurioWaveData>, kSoundEffectCount>;

struct SoundState {
  int32_t NextSeChannel = 0;  // the channel the next effect takes with Priority "Latest"
  bool BgmLoop = true;        // restart the music when it ends
};

// Pan for an effect at screen x (160 = centre) and the Pan setting, in hundredths of a dB.
int32_t EffectPan(int32_t x, int32_t panSetting);
// Volume for the Volume setting (5 = full), in hundredths of a dB.
int32_t EffectVolume(int32_t volumeSetting);

// Plays effect index at screen x on the channel the Priority setting picks: "Latest" takes the
// next channel in turn and cuts off what it played; "Earliest" takes the first idle one, and
// the effect is dropped when all are busy. Nothing with EnableSE off.
void PlaySE(sound::TMurio& murio, const SoundEffectSet& effects, const GameSettings& settings,
            SoundState& state, int32_t index, int32_t x);

}  // namespace pelmora
