// A play field made in the test: an empty stage fenced by its walls, the serve positions, the
// default settings, and a host that records what the rules asked of it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <tuple>
#include <vector>

#include "game/balls.h"
#include "game/block_grid.h"
#include "game/game_host.h"
#include "game/play_state.h"

namespace pelmora::testing {

struct PlayedSound {
  int32_t index;
  int32_t x;
  bool operator==(const PlayedSound& o) const { return index == o.index && x == o.x; }
};

inline std::ostream& operator<<(std::ostream& os, const PlayedSound& s) {
  return os << "{se " << s.index << " at " << s.x << "}";
}

class RecordingHost : public GameHost {
 public:
  void PlaySE(int32_t index, int32_t x) override { sounds.push_back({index, x}); }
  bool ProcessMessages() override {
    ++messagePumps;
    return endAtPump < 0 || messagePumps < endAtPump;
  }
  void MovePointer(int32_t x, int32_t y) override { pointerMoves.push_back({x, y}); }

  std::vector<PlayedSound> sounds;
  std::vector<PixelPoint> pointerMoves;
  int32_t messagePumps = 0;
  int32_t endAtPump = -1;  // from this pump on the program is ending; -1 never
};

// A ball as one comparable, printable value.
inline std::tuple<int32_t, int32_t, int32_t, int32_t> Fields(const Ball& b) {
  return {b.X, b.Y, b.VX, b.VY};
}

struct PlayRig {
  PlayState state;
  PlayTuning tuning;
  RecordingHost host;

  PlayRig() {
    const std::array<uint8_t, kStageLayoutBytes> empty{};
    LayoutStage(state, empty.data(), 0);
    ResetPlay(state);
  }

  BlockCell& Cell(int32_t x, int32_t y) { return state.Field.Grid.At(x, y); }
  Ball& MainBall() { return state.Balls.Balls[0]; }

  // A fresh block of a kind, as a stage layout would leave it.
  BlockCell& Put(int32_t x, int32_t y, int32_t kind) {
    BlockCell& cell = Cell(x, y);
    cell = BlockCell{};
    cell.Kind = kind;
    cell.Hits = HitsOfKind(kind);
    cell.Present = true;
    state.Field.BlocksLeft += 1;
    return cell;
  }

  void Hit(int32_t x, int32_t y, int32_t damage, HitSource source = HitByBall) {
    HitBlock(state, tuning, host, x, y, damage, 0, 0, 0, 0, source);
  }
};

}  // namespace pelmora::testing
