// Volume and pan in hundredths of a decibel, turned into the factors the mixer multiplies by.
#pragma once

#include <cstdint>

namespace pelmora::audio {

struct StereoGain {
  float left = 1.0f;
  float right = 1.0f;
};

// 10^(h/2000): 0 is 1.0; -10000 and below are exact silence, not just very quiet.
float AttenuationGain(int32_t hundredthsDb);

// A positive pan takes its amount off the left side, a negative one off the right; the near
// side keeps the volume alone.
StereoGain VolumePanGain(int32_t volume, int32_t pan);

}  // namespace pelmora::audio
