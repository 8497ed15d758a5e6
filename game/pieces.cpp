#include "game/pieces.h"

#include <algorithm>

namespace pelmora {

namespace {
constexpr int32_t kPieceLife = 60;
constexpr int32_t kChainLife = 60;
}  // namespace

void UpdatePieces(PlayState& state, const PlayTuning& tuning) {
  ScoreState& s = state.Score;
  // A DrawNum beyond the table would run off it; the ring never uses more than its slots.
  const int32_t lastSlot = std::clamp(tuning.DrawNum, 0, kPieceSlots - 1);
  for (int32_t i = 0; i <= lastSlot; ++i) {
    Piece& piece = s.Pieces[i];
    piece.Timer = piece.Timer > 0 && piece.Timer < kPieceLife ? piece.Timer + 1 : 0;
  }

  if (s.HitTimer > 0 && s.HitTimer < kChainLife) {
    s.HitTimer += 1;
  } else {
    s.HitTimer = 0;
    s.HitCount = 0;
    s.LastGaugeIndex = 100;
    state.Tech.DoubleGaugeHit = 0;
  }
}

}  // namespace pelmora
