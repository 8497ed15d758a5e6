// What the rules of play need from outside: sound, the window's pending messages, and the
// system pointer. The game form implements it; tests record or script it.
#pragma once

#include <cstdint>

namespace pelmora {

class GameHost {
 public:
  virtual ~GameHost() = default;
  // Sound effect index (seChoice..seRedBall) at screen x, 160 being the centre.
  virtual void PlaySE(int32_t index, int32_t x) = 0;
  // Lets the window's pending messages through. Their handlers only record input; they never
  // touch the state of play. False once the program has been asked to end (the window
  // closed, a termination signal, "Quit Game"): the rules then stop where they are and the
  // frame returns, so no frame can hold the program open.
  virtual bool ProcessMessages() = 0;
  // Moves the system pointer to a client position of the form (the bar's warp).
  virtual void MovePointer(int32_t x, int32_t y) = 0;
};

}  // namespace pelmora
