// The all clear after the last stage of a normal game: the last time bonus goes into the score
// at once, and the game's best result decides whether it is offered a place in the ranking.
#include <string>

#include "game/pieces.h"
#include "shell/main.h"

namespace pelmora {

namespace {

constexpr uint8_t kAllStagesCleared = 16;  // the record view shows it as "All"

// The all clear keeps the new result when it scores more, or as much with fewer blocks
// broken or in a shorter time.
bool BetterAtAllClear(const GameResult& result, const GameResult& than) {
  if (result.Score != than.Score) return result.Score > than.Score;
  return result.BlocksBroken < than.BlocksBroken || result.TimeMs < than.TimeMs;
}

bool BetterAtAllClear(const GameResult& result, const NormalRecord& than) {
  if (result.Score != than.Score) return result.Score > than.Score;
  return result.BlocksBroken < than.BlocksBroken || result.TimeMs < than.TimeMs;
}

}  // namespace

void TForm1::AllClearScreen() {
  UpdatePieces(Play, Tuning());
  DrawPlayField();
  ScoreState& s = Play.Score;
  draw::DrawShadowBox(Kit, 4, 9, 24, 16);
  const uint8_t alpha = NextBlinkAlpha();
  draw::DrawText(Kit, "Congratulation !", 6, 10, alpha);
  draw::DrawText(Kit, "All Stage Clear !!", 5, 12, alpha);
  draw::DrawText(Kit, "Time Bonus :", 5, 14, 255);
  draw::DrawTextRight(Kit, std::to_string(s.TimeBonus), 23, 14, 255);

  if (!MenuClick()) return;
  s.Score += s.TimeBonus;
  PlaySE(seEnter, Input.MousePos.x);
  GameResult result;
  result.Score = s.Score;
  result.StagesCleared = kAllStagesCleared;
  result.BlocksBroken = Play.Field.BlocksBroken;
  result.TimeMs = s.ElapsedMs;
  if (BetterAtAllClear(result, Flow.GameBest)) Flow.GameBest = result;

  if (BetterAtAllClear(Flow.GameBest, Records.NormalTable[kNormalRecords - 1])) {
    // A best result that qualifies goes to the name entry with the name entry's music. Its
    // cursor stays where the last name entry left it: the all clear alone does not set it.
    Frame.ScreenState = ScreenNameEntry;
    PlayMidi("nameentry.mid");
  } else {
    Frame.ScreenState = ScreenToTitle;
    PlayMidi("");
  }
  Frame.ScreenFrame = 0;
}

}  // namespace pelmora
