#include "shell/game_settings.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/app/ini_file.h"
#include "platform/app/warning.h"
#include "shell/settings_table.h"

namespace pelmora {
namespace {

using platform::IniFile;

constexpr size_t kNameLength = 8;

// A settings file we cannot read is not worth stopping the game for: say so once a run (start-up
// reads the file twice) and play with the defaults.
std::atomic<bool>& LoadErrorReported() {
  static std::atomic<bool> reported{false};
  return reported;
}

void ReportLoadError(const IniFile& ini) {
  if (!ini.LoadError().empty() && !LoadErrorReported().exchange(true)) {
    platform::Warn("settings: " + ini.LoadError() + "; using the defaults");
  }
}

// A player who made the settings file read-only wants it kept as it is: saving then writes
// nothing, throws nothing, and says so once per run rather than at every save.
std::atomic<bool>& ReadOnlyReported() {
  static std::atomic<bool> reported{false};
  return reported;
}

bool KeptReadOnly(const IniFile& ini) {
  if (!ini.ReadOnly()) return false;
  if (!ReadOnlyReported().exchange(true)) {
    platform::Warn("the settings file \"" + ini.FileName() +
                   "\" is read-only; settings changed in this run are not saved");
  }
  return true;
}

// The rows that take part in reading (or saving), in the order of their rank there.
std::vector<const SettingRow*> RowsBy(int32_t SettingRow::*rank) {
  std::vector<const SettingRow*> rows;
  for (const SettingRow& r : SettingsTable())
    if (r.*rank >= 0) rows.push_back(&r);
  std::stable_sort(rows.begin(), rows.end(), [rank](const SettingRow* a, const SettingRow* b) {
    return a->*rank < b->*rank;
  });
  return rows;
}

}  // namespace

GameSettings::GameSettings() {
  for (const SettingRow& r : SettingsTable()) {
    if (r.Flag) this->*r.Flag = r.Default != 0;
    if (r.Number) this->*r.Number = r.Default;
    if (r.Text) this->*r.Text = r.DefaultText;
  }
}

void ResetSettingsNotices() {
  ReadOnlyReported() = false;
  LoadErrorReported() = false;
}

std::string SettingsFilePath(const std::string& appDir) {
  return appDir + "pelmora.ini";
}

void ReadStartupSettings(const std::string& path, bool mode320Available, GameSettings& settings) {
  IniFile ini(path);
  ReportLoadError(ini);
  const SettingRow& memory = RowOf(&GameSettings::CreateVideoMemory);
  const SettingRow& vga = RowOf(&GameSettings::VGA);
  const SettingRow& window = RowOf(&GameSettings::Window);
  settings.CreateVideoMemory = ini.ReadBool(memory.Section, memory.Key, memory.Default != 0);
  settings.Window = ini.ReadBool(window.Section, window.Key, window.Default != 0);
  if (mode320Available) {
    settings.VGA = ini.ReadBool(vga.Section, vga.Key, vga.Default != 0);
  } else {
    settings.VGA = true;
  }
  const SettingRow& language = RowOf(&GameSettings::Language);
  settings.Language = ini.ReadString(language.Section, language.Key, language.DefaultText);
}

void ReadSettings(const std::string& path, GameSettings& s) {
  IniFile ini(path);
  ReportLoadError(ini);
  for (const SettingRow* r : RowsBy(&SettingRow::ReadRank)) {
    if (r->Flag) s.*r->Flag = ini.ReadBool(r->Section, r->Key, r->Default != 0);
    if (r->Number)
      s.*r->Number =
          std::clamp(ini.ReadInteger(r->Section, r->Key, r->Default), r->ClampMin, r->ClampMax);
    if (r->Text) s.*r->Text = ini.ReadString(r->Section, r->Key, r->DefaultText);
  }
  // The name-entry screen edits exactly eight positions.
  s.NameEntry.resize(kNameLength, ' ');
}

void SaveSettings(const std::string& path, const GameSettings& s,
                  const std::function<void()>& pump) {
  IniFile ini(path);
  if (KeptReadOnly(ini)) {
    if (pump) pump();
    return;
  }
  for (const SettingRow* r : RowsBy(&SettingRow::SaveRank)) {
    if (r->Flag) ini.WriteBool(r->Section, r->Key, s.*r->Flag);
    if (r->Number) ini.WriteInteger(r->Section, r->Key, s.*r->Number);
    if (r->Text) ini.WriteString(r->Section, r->Key, s.*r->Text);
  }
  ini.UpdateFile();
  if (pump) pump();
}

void SaveNameEntry(const std::string& path, const GameSettings& settings) {
  IniFile ini(path);
  if (KeptReadOnly(ini)) return;
  for (const SettingRow& r : SettingsTable())
    if (r.Text == &GameSettings::NameEntry) ini.WriteString(r.Section, r.Key, settings.NameEntry);
  ini.UpdateFile();
}

}  // namespace pelmora
