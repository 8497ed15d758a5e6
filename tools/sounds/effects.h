// The game's eleven sound effects, each a small recipe over the synthesis kit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelmora::synth {

struct Effect {
  std::string file_name;  // the archive entry name, e.g. "choicev.wav"
  std::vector<int16_t> (*render)();
};

// In the order the game loads them (its effect numbers).
const std::vector<Effect>& Effects();

}  // namespace pelmora::synth
