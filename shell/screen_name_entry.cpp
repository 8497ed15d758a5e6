// The name entry: the result that earned a record, and an 8-character name spelt by clicking
// characters on a grid. "OK" is the only way out: it stores the result under the name, writes
// the theme's records file and keeps the name for the next time.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "draw/menu_widgets.h"
#include "platform/app/ini_file.h"
#include "platform/app/warning.h"
#include "shell/controls.h"
#include "shell/main.h"

namespace pelmora {

namespace {

constexpr int32_t kNameLength = 8;
constexpr int32_t kGridRows = 5;      // rows 1..5
constexpr int32_t kGridColumns = 16;  // columns 0..15

// Row i (1..5) and column j (0..15) hold the code 32 + 16i + j: "0" to code 127.
char GridCharacter(int32_t i, int32_t j) {
  return static_cast<char>(32 + 16 * i + j);
}

}  // namespace

void TForm1::NameEntryScreen() {
  // The screen edits positions 1 to 8; the settings reader already makes the name that long,
  // this only guards a name set some other way.
  std::string& name = Settings.NameEntry;
  if (name.size() != kNameLength) name.resize(kNameLength, ' ');
  int32_t& cursor = NameEntry.NameCursor;

  DrawMenuBackdrop();
  draw::DrawShadowBox(Kit, 3, 3, 36, 25);
  draw::DrawText(Kit, "- Name Entry -", 1, 1, 255);
  draw::DrawText(Kit, "OK", 32, 23, 255);
  draw::DrawText(Kit, "Prev", 4, 23, 255);
  draw::DrawText(Kit, "Next", 10, 23, 255);

  if (Flow.GameMode == Normal) {
    const GameResult& best = Flow.GameBest;
    draw::DrawText(Kit, "Score  :", 10, 4, 255);
    draw::DrawTextRight(Kit, std::to_string(best.Score), 29, 4, 255);
    draw::DrawText(Kit, "Time   :", 10, 6, 255);
    draw::DrawTime(Kit, 29, 6, static_cast<uint32_t>(best.TimeMs));
    draw::DrawText(Kit, "Broken :", 10, 8, 255);
    draw::DrawTextRight(Kit, std::to_string(best.BlocksBroken), 29, 8, 255);
  } else if (Flow.GameMode == StageSelect) {
    const ScoreState& s = Play.Score;
    draw::DrawText(Kit, "Score   :", 10, 4, 255);
    draw::DrawTextRight(Kit, std::to_string(s.Score), 29, 4, 255);
    draw::DrawText(Kit, "Time    :", 10, 6, 255);
    draw::DrawTime(Kit, 29, 6, static_cast<uint32_t>(s.ElapsedMs));
    draw::DrawText(Kit, "Max Hit :", 10, 8, 255);
    draw::DrawTextRight(Kit, std::to_string(s.MaxHit), 29, 8, 255);
  }

  // What was typed since the frame before: a letter or digit of the grid goes where the cursor
  // is and moves it on, Backspace moves it back, Enter is "OK".
  const std::vector<uint16_t> typed = std::move(NameEntry.Typed);
  NameEntry.Typed.clear();
  bool confirm = false;
  for (const uint16_t key : typed) {
    if (key == kKeyEnter) {
      confirm = true;
      break;
    }
    PlaySE(seChoice, Input.MousePos.x);
    if (key == kKeyBackspace) {
      if (cursor > 1) --cursor;
      continue;
    }
    name[static_cast<size_t>(cursor - 1)] = static_cast<char>(key);
    if (cursor < kNameLength) ++cursor;
  }

  draw::DrawText(Kit, name, 16, 10, 255);
  draw::DrawHighlight(Kit, Frame.PulseCounter, 120 + 8 * cursor, 80, 8, 8);

  for (int32_t i = 1; i <= kGridRows; ++i)
    for (int32_t j = 0; j < kGridColumns; ++j)
      draw::DrawText(Kit, std::string(1, GridCharacter(i, j)), 4 + 2 * j, 11 + 2 * i, 255);

  for (int32_t i = 1; i <= kGridRows; ++i)
    for (int32_t j = 0; j < kGridColumns; ++j) {
      if (!MenuItem(32 + 16 * j, 88 + 16 * i, 8, 8)) continue;
      PlaySE(seChoice, Input.MousePos.x);
      name[cursor - 1] = GridCharacter(i, j);
      // The last position stays chosen: it can be overwritten again and again.
      if (cursor < kNameLength) ++cursor;
    }

  if (MenuItem(32, 184, 32, 8, HelpLine::NameEntryPrev)) {
    PlaySE(seChoice, Input.MousePos.x);
    if (cursor > 1) --cursor;
  }
  if (MenuItem(80, 184, 32, 8, HelpLine::NameEntryNext)) {
    PlaySE(seChoice, Input.MousePos.x);
    if (cursor < kNameLength) ++cursor;
  }
  if (MenuItem(248, 184, 32, 8, HelpLine::NameEntryOk)) ConfirmNameEntry();
  DrawPointer();
  if (confirm && Frame.ScreenState == ScreenNameEntry) ConfirmNameEntry();
}

void TForm1::ConfirmNameEntry() {
  PlaySE(seEnter, Input.MousePos.x);
  const std::string& name = Settings.NameEntry;
  const std::string& fileName = Themes.ThemeList[Themes.CurrentTheme].FileName;

  // Writes the records at once. A records file that cannot be written costs the player no
  // more than this record: one line on stderr and the game goes on, the record still in
  // memory, so that the next record written for this theme carries it along.
  auto saveRecords = [&] {
    try {
      SaveRecords(Startup.AppDir, fileName, Records);
      return true;
    } catch (const ERecordsError& e) {
      platform::Warn(e.what());
      return false;
    }
  };

  bool saved = true;
  if (Flow.GameMode == Normal) {
    // A best result that came through the all clear's looser test may not rank by the table's
    // order: the table then stays as it was, and the file is written all the same.
    InsertNormalRecord(Records, name, Flow.GameBest);
    Frame.ScreenState = ScreenToTitle;
    saved = saveRecords();
    PlayMidi("");  // the music stops
  } else if (Flow.GameMode == StageSelect) {
    const ScoreState& s = Play.Score;
    if (StageEnd.NewScoreRecord)
      StoreStageRecord(Records, StageTable::Score, Flow.CurrentStage, name, s.Score, s.MaxHit,
                       s.ElapsedMs);
    if (StageEnd.NewTimeRecord)
      StoreStageRecord(Records, StageTable::Time, Flow.CurrentStage, name, s.Score, s.MaxHit,
                       s.ElapsedMs);
    Frame.ScreenState = ScreenRetry;
    saved = saveRecords();
    SelectBgm();  // the stage music and back wall again, for the retry question
    SelectBackWall();
  }

  // The records file goes first; when it could not be written the name is not either, as
  // the two belong together.
  if (!saved) return;
  try {
    SaveNameEntry(SettingsFilePath(Startup.AppDir), Settings);
  } catch (const platform::EIniFileError& e) {
    // The name stays offered for the rest of this run.
    platform::Warn(e.what());
  }
}

}  // namespace pelmora
