// The settings table against the settings file as the game has always kept it: every key with
// its section, default, range and step, the order keys are read at start-up and written on
// saving, the pages whose "Set Default Setting" restores them, and what a watched replay leaves
// to the watcher.
#include "shell/settings_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pelmora {
namespace {

// One row of what the settings table must hold. The first test compares these rows with
// SettingsTable() by position, so their order matters as much as their values.
struct Expected {
  const char* section;
  const char* key;
  // On/off settings are written here as numbers too, 0 or 1 with a step of 1. A step may be
  // negative: Friction has -5, so a step up lowers the stored value.
  int32_t def, min, max, step;
  // The option page whose restore resets the key: 0 Control, 1 Graphic, 2 Audio, 3 Other.
  int32_t page;
};

// clang-format off
const std::vector<Expected> kKeys = {
    {"Graphic", "CreateVideoMemory", 0, 0, 1, 1, 1}, {"Graphic", "VGA", 0, 0, 1, 1, 1},
    {"Graphic", "VisualEffect", 0, 0, 2, 1, 1},      {"Graphic", "BackWall", 1, 0, 19, 1, 1},
    {"Graphic", "Shadow", 1, 0, 1, 1, 1},            {"Graphic", "VSync", 1, 0, 1, 1, 1},
    {"Graphic", "Stretch", 0, 0, 1, 1, 1},           {"Graphic", "DrawNum", 31, 0, 191, 1, 1},
    {"Graphic", "DrawScore", 1, 0, 1, 1, 1},         {"Control", "BallSpeed", 150, 50, 350, 5, 0},
    {"Control", "Slider", 50, 5, 300, 5, 0},         {"Control", "Friction", 75, 5, 95, -5, 0},
    {"Audio", "EnableSE", 1, 0, 1, 1, 2},            {"Audio", "Channel", 8, 1, 8, 1, 2},
    {"Audio", "Volume", 5, 1, 5, 1, 2},              {"Audio", "Pan", 2, 0, 5, 1, 2},
    {"Audio", "Priority", 1, 0, 1, 1, 2},            {"Audio", "BGM", 0, 0, 18, 1, 2},
    {"Other", "FrameLimit", 1, 0, 1, 1, 3},          {"Other", "FrameRoop", 16, 8, 20, 1, 3},
    {"Other", "ShowFPS", 0, 0, 1, 1, 3},             {"Other", "Red", 0, 0, 255, 1, 3},
    {"Other", "Green", 0, 0, 255, 1, 3},             {"Other", "Blue", 0, 0, 255, 1, 3},
    {"Other", "ChipHelp", 1, 0, 1, 1, 3},
};
// clang-format on

std::vector<std::string> KeysBy(int32_t SettingRow::*rank) {
  // Only pointers are gathered, so SettingsTable() must hand out one lasting table. A negative
  // rank leaves the row out of that order altogether.
  std::vector<const SettingRow*> rows;
  for (const SettingRow& r : SettingsTable())
    if (r.*rank >= 0) rows.push_back(&r);
  // Stable, so two rows given the same rank keep their table order and the result is the same
  // every run.
  std::stable_sort(rows.begin(), rows.end(), [rank](const SettingRow* a, const SettingRow* b) {
    return a->*rank < b->*rank;
  });
  // Copied into strings so that the tests compare the text of the keys and not the addresses of
  // literals.
  std::vector<std::string> keys;
  for (const SettingRow* r : rows) keys.push_back(r->Key);
  return keys;
}

TEST(SettingsTable, EveryKeyWithItsSectionDefaultRangeStepAndPage) {
  const std::vector<SettingRow>& table = SettingsTable();
  // 25 + 6 = 31 rows. This must stop the test on failure, because the loop below indexes the table
  // by the length of kKeys.
  ASSERT_EQ(table.size(), kKeys.size() + 6);  // our own four, the name and the language
  for (size_t i = 0; i < kKeys.size(); ++i) {
    const Expected& e = kKeys[i];
    const SettingRow& r = table[i];
    SCOPED_TRACE(e.key);
    EXPECT_STREQ(r.Section, e.section);
    EXPECT_STREQ(r.Key, e.key);
    EXPECT_EQ(r.Default, e.def);
    EXPECT_EQ(r.Page, e.page);
    // Only number rows have their range and step compared. For the others, the Min, Max and Step
    // in kKeys go unused and the row must point to a flag instead.
    if (r.Number) {
      EXPECT_EQ(r.Min, e.min);
      EXPECT_EQ(r.Max, e.max);
      EXPECT_EQ(r.Step, e.step);
    } else {
      EXPECT_NE(r.Flag, nullptr);
    }
  }
  // Looked up by the member it fills, so the name's row may stand anywhere in the table.
  const SettingRow* found = nullptr;
  for (const SettingRow& r : table)
    if (r.Text == &GameSettings::NameEntry) found = &r;
  ASSERT_NE(found, nullptr);
  const SettingRow& name = *found;
  EXPECT_STREQ(name.Section, "Game");
  EXPECT_STREQ(name.Key, "NameEntry");
  EXPECT_STREQ(name.DefaultText, "ABCDEFGH");
  EXPECT_FALSE(name.InReplay);
  // Our own, on no option page: the language, its choice left to the locale.
  const SettingRow& language = RowOf(&GameSettings::Language);
  EXPECT_STREQ(language.Section, "Other");
  EXPECT_STREQ(language.Key, "Language");
  EXPECT_STREQ(language.DefaultText, "auto");
  EXPECT_EQ(language.Page, -1);
  EXPECT_FALSE(language.InReplay);

  // Settings that no file has touched must already hold the table's defaults; a default changed in
  // one place only fails here.
  const GameSettings fresh;
  EXPECT_EQ(fresh.Slider, 50);
  EXPECT_EQ(fresh.NameEntry, "ABCDEFGH");
  EXPECT_EQ(fresh.Language, "auto");
  EXPECT_TRUE(fresh.Shadow);
}

TEST(SettingsTable, ReadAndSaveInTheirOwnOrders) {
  // CreateVideoMemory, VGA and Window are not in this list, so their ReadRank must be negative: 31
  // rows, 28 read here.
  EXPECT_EQ(KeysBy(&SettingRow::ReadRank),
            (std::vector<std::string>{
                "FrameRoop", "BallSpeed",   "VisualEffect", "FrameLimit", "Slider",  "ShowFPS",
                "NameEntry", "EnableSE",    "Channel",      "Volume",     "Pan",     "Priority",
                "BGM",       "BackWall",    "Shadow",       "VSync",      "Stretch", "Friction",
                "DrawNum",   "DrawScore",   "Red",          "Green",      "Blue",    "ChipHelp",
                "KeySpeed",  "PadDeadZone", "Pad",          "Language"}));
  // Here only NameEntry is left out, which makes 30 of the 31 rows.
  EXPECT_EQ(KeysBy(&SettingRow::SaveRank),
            (std::vector<std::string>{
                "Slider",   "BallSpeed",   "Friction", "VisualEffect", "BackWall",
                "Shadow",   "Stretch",     "VSync",    "DrawScore",    "CreateVideoMemory",
                "VGA",      "DrawNum",     "EnableSE", "Channel",      "Volume",
                "Pan",      "BGM",         "Priority", "FrameLimit",   "FrameRoop",
                "ShowFPS",  "Red",         "Green",    "Blue",         "ChipHelp",
                "KeySpeed", "PadDeadZone", "Pad",      "Window",       "Language"}));
}

TEST(SettingsTable, ClampsOnlyWhatTheGameWouldBreakOnAndReplaysLeaveTheWatchersOwn) {
  std::vector<std::string> clamped, own;
  for (const SettingRow& r : SettingsTable()) {
    // INT32_MIN and INT32_MAX stand for no limit on that side, and one real limit is enough to be
    // listed. FrameRoop is clamped only from below, at 1, though its option range is 8..20.
    if (r.Number && (r.ClampMin != INT32_MIN || r.ClampMax != INT32_MAX))
      clamped.push_back(std::string(r.Key) + " " + std::to_string(r.ClampMin) + ".." +
                        std::to_string(r.ClampMax));
    if (r.WatchersOwn) own.push_back(r.Key);
  }
  // BackWall and BGM are numbers with a range but no clamp, so they must not appear. Both lists
  // follow the table's order, so moving a row changes them.
  EXPECT_EQ(clamped, (std::vector<std::string>{
                         "DrawNum 0..191", "BallSpeed 50..350", "Slider 5..300", "Friction 5..95",
                         "Channel 1..8", "Volume 1..5", "Pan 0..5", "FrameRoop 1..2147483647",
                         "KeySpeed 25..400", "PadDeadZone 0..30000", "Pad 0..16"}));
  EXPECT_EQ(own,
            (std::vector<std::string>{"CreateVideoMemory", "VGA", "VSync", "Stretch", "EnableSE",
                                      "Channel", "Volume", "Pan", "Priority", "BGM", "ShowFPS",
                                      "PadDeadZone", "Pad", "Window", "NameEntry", "Language"}));
}

TEST(SettingsTable, StepsRunRoundTheirRangeAndPagesRestoreTheirOwnDefaults) {
  GameSettings s;
  s.Slider = 300;
  // 300 + 5 passes the maximum of 300, so the value goes round to the minimum, 5; the step down
  // then goes from 5 back to 300.
  StepSetting(s, &GameSettings::Slider, true);
  EXPECT_EQ(s.Slider, 5);
  StepSetting(s, &GameSettings::Slider, false);
  EXPECT_EQ(s.Slider, 300);
  s.Friction = 5;  // shown as 95: stepping the shown value up goes round to 5
  // The step is -5, so up means 5 - 5 = 0, which is below the minimum of 5 and goes round to 95.
  StepSetting(s, &GameSettings::Friction, true);
  EXPECT_EQ(s.Friction, 95);
  StepSetting(s, &GameSettings::Shadow);
  EXPECT_FALSE(s.Shadow);

  s.BGM = 7;
  s.FrameRoop = 9;
  s.Red = 40;
  // Slider still holds the 300 left by the steps above, which shows that page 3 does not touch a
  // Control setting.
  RestorePageDefaults(s, 3);
  EXPECT_EQ(s.BGM, 7);  // an Audio setting
  EXPECT_EQ(s.FrameRoop, 16);
  EXPECT_EQ(s.Red, 0);
  EXPECT_EQ(s.Slider, 300);
  RestorePageDefaults(s, 0);
  EXPECT_EQ(s.Slider, 50);
  EXPECT_EQ(s.Friction, 75);
  // No page restores the language.
  s.Language = "en";
  // Language lies in the section "Other" but has page -1, so restoring page 3 must go by the row's
  // page and not by its section.
  for (int32_t page = 0; page < 4; ++page) RestorePageDefaults(s, page);
  EXPECT_EQ(s.Language, "en");
}

}  // namespace
}  // namespace pelmora
