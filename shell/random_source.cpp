#include "shell/random_source.h"

namespace pelmora {

int32_t RandomSource::Random(int32_t range) {
  RandSeed = RandSeed * 134775813u + 1u;
  if (range <= 0) return 0;
  // The high bits of the seed scaled to the range: better spread than a remainder.
  return static_cast<int32_t>((static_cast<uint64_t>(RandSeed) * static_cast<uint32_t>(range)) >>
                              32);
}

}  // namespace pelmora
