// Every setting of pelmora.ini in one table: its section and key, the field it fills, its
// default, the range and step the option screen keeps it in, whether a hand-edited value is
// held to a range when read, its place in the order settings are read and saved, the option
// page whose "Set Default Setting" restores it, and whether a watched replay keeps the
// watcher's own value. Reading, saving, the option pages' defaults and steps, the replay
// encoding and the clamps all follow from it; a new setting is one row.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/game_settings.h"

namespace pelmora {

struct SettingRow {
  const char* Section;
  const char* Key;
  // Exactly one of these names the field.
  bool GameSettings::*Flag = nullptr;
  int32_t GameSettings::*Number = nullptr;
  std::string GameSettings::*Text = nullptr;
  int32_t Default = 0;  // numbers, and flags as 0 or 1
  const char* DefaultText = "";
  // The option screen's range and step; a negative step for a value shown the other way round
  // (Friction is shown as 100 - Friction).
  int32_t Min = 0, Max = 1, Step = 1;
  // A value read from the file is held to ClampMin..ClampMax; the full range keeps it as read.
  int32_t ClampMin = INT32_MIN, ClampMax = INT32_MAX;
  // Where it is read at start-up (-1: before the display mode, on its own) and where it is
  // saved (-1: saved on its own, by the name entry).
  int32_t ReadRank = 0, SaveRank = 0;
  // The option page whose "Set Default Setting" restores it (0 Control, 1 Graphic, 2 Audio,
  // 3 Other), -1 none.
  int32_t Page = -1;
  // A watched replay keeps the watcher's own value: how the picture reaches the screen and how
  // it sounds, the frame-rate display and the name.
  bool WatchersOwn = false;
  // A replay does not keep it at all (the player's name).
  bool InReplay = true;
};

// The rows in the order of the settings' fields.
const std::vector<SettingRow>& SettingsTable();
// The row of a field.
const SettingRow& RowOf(bool GameSettings::*field);
const SettingRow& RowOf(int32_t GameSettings::*field);
const SettingRow& RowOf(std::string GameSettings::*field);

// The option screen's step of a number: by Step in the direction of `up` (left button up, the
// right one down), running round Min..Max; a flag is switched.
void StepSetting(GameSettings& s, int32_t GameSettings::*field, bool up);
void StepSetting(GameSettings& s, bool GameSettings::*field);
// "Set Default Setting" of an option page: every row of that page back to its default.
void RestorePageDefaults(GameSettings& s, int32_t page);

// Visits the settings a replay keeps, in the order of the table: f(field) for a flag,
// f(field, lo, hi) for a number with the range a replay accepts (the reader's clamp).
template <class Settings, class F>
void VisitReplaySettings(Settings& s, F&& f) {
  for (const SettingRow& row : SettingsTable()) {
    if (!row.InReplay) continue;
    if (row.Flag) f(s.*row.Flag);
    if (row.Number) f(s.*row.Number, row.ClampMin, row.ClampMax);
  }
}

}  // namespace pelmora
