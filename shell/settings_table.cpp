#include "shell/settings_table.h"

#include <cstdlib>

namespace pelmora {

namespace {

SettingRow Flag(const char* section, const char* key, bool GameSettings::*field, bool def,
                int32_t readRank, int32_t saveRank, int32_t page, bool watchersOwn = false) {
  SettingRow r{section, key};
  r.Flag = field;
  r.Default = def ? 1 : 0;
  r.ReadRank = readRank;
  r.SaveRank = saveRank;
  r.Page = page;
  r.WatchersOwn = watchersOwn;
  return r;
}

SettingRow Number(const char* section, const char* key, int32_t GameSettings::*field, int32_t def,
                  int32_t min, int32_t max, int32_t step, int32_t readRank, int32_t saveRank,
                  int32_t page, bool watchersOwn = false) {
  SettingRow r{section, key};
  r.Number = field;
  r.Default = def;
  r.Min = min;
  r.Max = max;
  r.Step = step;
  r.ReadRank = readRank;
  r.SaveRank = saveRank;
  r.Page = page;
  r.WatchersOwn = watchersOwn;
  return r;
}

// A setting that only shapes the live input or the window: what it does reaches a replay as
// the input it made, so a replay keeps no value of it.
SettingRow Live(SettingRow r) {
  r.InReplay = false;
  return r;
}

// The same, held to the option screen's range when read from the file.
SettingRow Clamped(SettingRow r) {
  r.ClampMin = r.Min;
  r.ClampMax = r.Max;
  return r;
}

std::vector<SettingRow> MakeTable() {
  using S = GameSettings;
  constexpr bool kOwn = true;
  std::vector<SettingRow> t = {
      // section, key, field, default, [range, step,] read rank, save rank, page
      Flag("Graphic", "CreateVideoMemory", &S::CreateVideoMemory, false, -1, 9, 1, kOwn),
      Flag("Graphic", "VGA", &S::VGA, false, -1, 10, 1, kOwn),
      Number("Graphic", "VisualEffect", &S::VisualEffect, 0, 0, 2, 1, 2, 3, 1),
      Number("Graphic", "BackWall", &S::BackWall, 1, 0, 19, 1, 13, 4, 1),
      Flag("Graphic", "Shadow", &S::Shadow, true, 14, 5, 1),
      Flag("Graphic", "VSync", &S::VSync, true, 15, 7, 1, kOwn),
      Flag("Graphic", "Stretch", &S::Stretch, false, 16, 6, 1, kOwn),
      Clamped(Number("Graphic", "DrawNum", &S::DrawNum, 31, 0, 191, 1, 18, 11, 1)),
      Flag("Graphic", "DrawScore", &S::DrawScore, true, 19, 8, 1),
      Clamped(Number("Control", "BallSpeed", &S::BallSpeed, 150, 50, 350, 5, 1, 1, 0)),
      Clamped(Number("Control", "Slider", &S::Slider, 50, 5, 300, 5, 4, 0, 0)),
      Clamped(Number("Control", "Friction", &S::Friction, 75, 5, 95, -5, 17, 2, 0)),
      Flag("Audio", "EnableSE", &S::EnableSE, true, 7, 12, 2, kOwn),
      Clamped(Number("Audio", "Channel", &S::Channel, 8, 1, 8, 1, 8, 13, 2, kOwn)),
      Clamped(Number("Audio", "Volume", &S::Volume, 5, 1, 5, 1, 9, 14, 2, kOwn)),
      Clamped(Number("Audio", "Pan", &S::Pan, 2, 0, 5, 1, 10, 15, 2, kOwn)),
      Flag("Audio", "Priority", &S::Priority, true, 11, 17, 2, kOwn),
      Number("Audio", "BGM", &S::BGM, 0, 0, 18, 1, 12, 16, 2, kOwn),
      Flag("Other", "FrameLimit", &S::FrameLimit, true, 3, 18, 3),
      Number("Other", "FrameRoop", &S::FrameRoop, 16, 8, 20, 1, 0, 19, 3),
      Flag("Other", "ShowFPS", &S::ShowFPS, false, 5, 20, 3, kOwn),
      Number("Other", "Red", &S::Red, 0, 0, 255, 1, 20, 21, 3),
      Number("Other", "Green", &S::Green, 0, 0, 255, 1, 21, 22, 3),
      Number("Other", "Blue", &S::Blue, 0, 0, 255, 1, 22, 23, 3),
      Flag("Other", "ChipHelp", &S::ChipHelp, true, 23, 24, 3),
      // Our own, after the classic keys in both orders; on no option page.
      Live(Clamped(Number("Control", "KeySpeed", &S::KeySpeed, 100, 25, 400, 25, 24, 25, -1))),
      Live(Clamped(Number("Control", "PadDeadZone", &S::PadDeadZone, 8000, 0, 30000, 1000, 25,
                          26, -1, kOwn))),
      Live(Clamped(Number("Control", "Pad", &S::Pad, 0, 0, 16, 1, 26, 27, -1, kOwn))),
      Live(Flag("Graphic", "Window", &S::Window, false, -1, 28, -1, kOwn)),
  };
  // A frame time is divided by and waited for: at least 1 ms, however long.
  for (SettingRow& r : t)
    if (r.Number == &S::FrameRoop) r.ClampMin = 1;
  SettingRow name{"Game", "NameEntry"};
  name.Text = &S::NameEntry;
  name.DefaultText = "ABCDEFGH";
  name.ReadRank = 6;
  name.SaveRank = -1;
  name.WatchersOwn = true;
  name.InReplay = false;
  t.push_back(name);
  // Our own: the language of the help lines and messages, which a replay leaves to whoever
  // watches it.
  SettingRow language{"Other", "Language"};
  language.Text = &S::Language;
  language.DefaultText = "auto";
  language.ReadRank = 30;
  language.SaveRank = 30;
  language.WatchersOwn = true;
  language.InReplay = false;
  t.push_back(language);
  return t;
}

}  // namespace

const std::vector<SettingRow>& SettingsTable() {
  static const std::vector<SettingRow> table = MakeTable();
  return table;
}

const SettingRow& RowOf(bool GameSettings::*field) {
  for (const SettingRow& r : SettingsTable())
    if (r.Flag == field) return r;
  std::abort();  // every field has its row
}

const SettingRow& RowOf(int32_t GameSettings::*field) {
  for (const SettingRow& r : SettingsTable())
    if (r.Number == field) return r;
  std::abort();
}

const SettingRow& RowOf(std::string GameSettings::*field) {
  for (const SettingRow& r : SettingsTable())
    if (r.Text == field) return r;
  std::abort();
}

void StepSetting(GameSettings& s, int32_t GameSettings::*field, bool up) {
  const SettingRow& r = RowOf(field);
  int32_t& value = s.*field;
  value += up ? r.Step : -r.Step;
  if (value > r.Max)
    value = r.Min;
  else if (value < r.Min)
    value = r.Max;
}

void StepSetting(GameSettings& s, bool GameSettings::*field) {
  s.*field = !(s.*field);
}

void RestorePageDefaults(GameSettings& s, int32_t page) {
  for (const SettingRow& r : SettingsTable()) {
    if (r.Page != page) continue;
    if (r.Flag) s.*r.Flag = r.Default != 0;
    if (r.Number) s.*r.Number = r.Default;
    if (r.Text) s.*r.Text = r.DefaultText;
  }
}

}  // namespace pelmora
