// The game's eleven sound effects by number, as the rules and the shell both name them.
#pragma once

#include <cstdint>

namespace pelmora {

enum : int32_t {
  seChoice = 0,      // a value changed or picked; a tech selected
  seEnter = 1,       // something started or confirmed
  seBack = 2,        // back, or Escape
  sePause = 3,       // the pause screen opens
  seBreak = 4,       // a block breaks
  seReflect = 5,     // a bounce or launch from the bar; the time bonus counting
  seBuzzer = 6,      // a tech used with none in stock
  seUseItem = 7,     // a tech used
  seGetItem = 8,     // a tech gained
  seStageClear = 9,  // the last block of a stage broken
  seRedBall = 10,    // a block broken under more damage than it had hits left
};
constexpr int32_t kSoundEffectCount = 11;

}  // namespace pelmora
