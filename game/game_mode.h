// The game mode: what the player chose on the title. The game flow keeps it, the play frame
// counts the time bonus down in a normal game, and the status panel shows each mode's records.
#pragma once

#include <cstdint>

namespace pelmora {

enum : uint8_t {
  ViewRecords = 0,  // a theme chosen opens its records
  Normal = 1,       // every stage of a theme in order
  StageSelect = 2,  // single stages
  NoGame = 3,
};

}  // namespace pelmora
