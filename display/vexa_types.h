// Small types shared by the display component and its surfaces.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace pelmora::display {

// Where an off-screen surface is placed.
enum TVexaSurfaceMemoryType : uint8_t {
  smtDefault,  // beside the back buffer
  smtCompatible,
  smtSystemMemory,
  smtVideoMemory,
  smtNonLocalVideoMemory,
};

// Where the back buffer of a windowed display is placed.
enum TVexaBackBufferMemoryType : uint8_t {
  bmtDefault,
  bmtCompatible,
  bmtSystemMemory,
  bmtVideoMemory,
};

// Choices for the 3-D device. The game never asks for one; the options are kept so the
// component's properties stay complete.
enum TD3DOption : uint8_t {
  DontUseTnLHAL,
  DontUseHAL,
  DontUseMMX,
  DontUseRGBEmulation,
  MakeZBuffer,
  MakeStencilBuffer,
};

// A set of TD3DOption.
class TD3DOptions {
 public:
  constexpr TD3DOptions() = default;
  constexpr TD3DOptions(std::initializer_list<TD3DOption> options) {
    for (TD3DOption o : options) bits_ |= Bit(o);
  }
  constexpr bool Has(TD3DOption o) const { return (bits_ & Bit(o)) != 0; }
  constexpr void Include(TD3DOption o) { bits_ |= Bit(o); }
  constexpr void Exclude(TD3DOption o) { bits_ &= static_cast<uint8_t>(~Bit(o)); }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr bool operator==(const TD3DOptions& other) const { return bits_ == other.bits_; }

 private:
  static constexpr uint8_t Bit(TD3DOption o) { return static_cast<uint8_t>(1u << o); }
  uint8_t bits_ = 0;
};

}  // namespace pelmora::display
