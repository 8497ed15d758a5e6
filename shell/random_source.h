// The program's random numbers (the music and back wall picked at random): a 32-bit linear
// congruential generator seeded from the clock at start-up. Play has its own seeded source.
#pragma once

#include <cstdint>

namespace pelmora {

struct RandomSource {
  uint32_t RandSeed = 0;

  // The next number in 0..range-1 (0 when range is not positive).
  int32_t Random(int32_t range);
};

}  // namespace pelmora
