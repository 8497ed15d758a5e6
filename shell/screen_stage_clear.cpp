// The stage clear: in a normal game the time bonus the stage earned, in a stage-select game
// the stage's result and which of its records it beats.
#include <string>

#include "game/pieces.h"
#include "shell/main.h"

namespace pelmora {

void TForm1::StageClearScreen() {
  UpdatePieces(Play, Tuning());  // the last points and the hit display run out here
  DrawPlayField();
  const ScoreState& s = Play.Score;
  if (Flow.GameMode == Normal) {
    draw::DrawShadowBox(Kit, 4, 9, 24, 16);
    draw::DrawText(Kit, "Try Next Stage !", 6, 12, 255);
    draw::DrawText(Kit, "Time Bonus :", 5, 14, 255);
    draw::DrawTextRight(Kit, std::to_string(s.TimeBonus), 23, 14, 255);
  } else if (Flow.GameMode == StageSelect) {
    draw::DrawShadowBox(Kit, 3, 9, 25, 20);
    draw::DrawText(Kit, "- Result -", 9, 12, 255);
    draw::DrawText(Kit, "Score   :", 4, 14, 255);
    draw::DrawTextRight(Kit, std::to_string(s.Score), 24, 14, 255);
    if (StageEnd.NewScoreRecord) draw::DrawText(Kit, "It's a new record !!", 4, 15, 255);
    draw::DrawText(Kit, "Time    :", 4, 16, 255);
    draw::DrawTime(Kit, 24, 16, static_cast<uint32_t>(s.ElapsedMs));
    if (StageEnd.NewTimeRecord) draw::DrawText(Kit, "It's a new record !!", 4, 17, 255);
    draw::DrawText(Kit, "Max Hit :", 4, 18, 255);
    draw::DrawTextRight(Kit, std::to_string(s.MaxHit), 24, 18, 255);
  }
  draw::DrawText(Kit, "Stage Clear !!", 7, 10, NextBlinkAlpha());

  if (!MenuClick()) return;
  PlaySE(seEnter, 160);
  Frame.ScreenFrame = 0;
  if (Flow.GameMode == Normal) {
    Frame.ScreenState = ScreenTimeBonus;
  } else if (StageEnd.NewScoreRecord || StageEnd.NewTimeRecord) {
    // A beaten record goes to the name entry, with its cursor on the first character and its
    // own music; the name entry stores the record and leads on to the retry question.
    Frame.ScreenState = ScreenNameEntry;
    NameEntry.NameCursor = 1;
    PlayMidi("nameentry.mid");
  } else {
    Frame.ScreenState = ScreenRetry;
  }
}

}  // namespace pelmora
