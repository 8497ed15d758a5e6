/*
 * Converts attenuations to linear factors between 0 and 1, one for each stereo side.
 */
#include "platform/audio/gain.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_service.h"

namespace pelmora::audio {

float AttenuationGain(int32_t hundredthsDb) {
  if (hundredthsDb <= kVolumeMin) return 0.0f;
  if (hundredthsDb >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

StereoGain VolumePanGain(int32_t volume, int32_t pan) {
  StereoGain g;
  // Volume -600 with pan 400 gives left -1000, about 0.32, and right -600, about 0.50.
  g.left = AttenuationGain(volume - std::max(pan, 0));
  g.right = AttenuationGain(volume - std::max(-pan, 0));
  return g;
}

}  // namespace pelmora::audio
