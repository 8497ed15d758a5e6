#include "shell/game_settings.h"

#include <algorithm>
#include <atomic>
#include <iostream>

#include "platform/app/ini_file.h"

namespace pelmora {
namespace {

using platform::IniFile;

constexpr char kGraphic[] = "Graphic";
constexpr char kControl[] = "Control";
constexpr char kAudio[] = "Audio";
constexpr char kOther[] = "Other";
constexpr char kGame[] = "Game";

constexpr size_t kNameLength = 8;

// A settings file we cannot read is not worth stopping the game for: say so once a run (start-up
// reads the file twice) and play with the defaults.
std::atomic<bool>& LoadErrorReported() {
  static std::atomic<bool> reported{false};
  return reported;
}

void ReportLoadError(const IniFile& ini) {
  if (!ini.LoadError().empty() && !LoadErrorReported().exchange(true)) {
    std::cerr << "pelmora: settings: " << ini.LoadError() << "; using the defaults\n";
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
    std::cerr << "pelmora: the settings file \"" << ini.FileName()
              << "\" is read-only; settings changed in this run are not saved\n";
  }
  return true;
}

}  // namespace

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
  settings.CreateVideoMemory = ini.ReadBool(kGraphic, "CreateVideoMemory", false);
  if (mode320Available) {
    settings.VGA = ini.ReadBool(kGraphic, "VGA", false);
  } else {
    settings.VGA = true;
  }
}

void ReadSettings(const std::string& path, GameSettings& s) {
  IniFile ini(path);
  ReportLoadError(ini);
  s.FrameRoop = ini.ReadInteger(kOther, "FrameRoop", 16);
  s.BallSpeed = ini.ReadInteger(kControl, "BallSpeed", 150);
  s.VisualEffect = ini.ReadInteger(kGraphic, "VisualEffect", 0);
  s.FrameLimit = ini.ReadBool(kOther, "FrameLimit", true);
  s.Slider = ini.ReadInteger(kControl, "Slider", 50);
  s.ShowFPS = ini.ReadBool(kOther, "ShowFPS", false);
  s.NameEntry = ini.ReadString(kGame, "NameEntry", "ABCDEFGH");
  s.EnableSE = ini.ReadBool(kAudio, "EnableSE", true);
  s.Channel = ini.ReadInteger(kAudio, "Channel", 8);
  s.Volume = ini.ReadInteger(kAudio, "Volume", 5);
  s.Pan = ini.ReadInteger(kAudio, "Pan", 2);
  s.Priority = ini.ReadBool(kAudio, "Priority", true);
  s.BGM = ini.ReadInteger(kAudio, "BGM", 0);
  s.BackWall = ini.ReadInteger(kGraphic, "BackWall", 1);
  s.Shadow = ini.ReadBool(kGraphic, "Shadow", true);
  s.VSync = ini.ReadBool(kGraphic, "VSync", true);
  s.Stretch = ini.ReadBool(kGraphic, "Stretch", false);
  s.Friction = ini.ReadInteger(kControl, "Friction", 75);
  s.DrawNum = ini.ReadInteger(kGraphic, "DrawNum", 31);
  s.DrawScore = ini.ReadBool(kGraphic, "DrawScore", true);
  s.Red = ini.ReadInteger(kOther, "Red", 0);
  s.Green = ini.ReadInteger(kOther, "Green", 0);
  s.Blue = ini.ReadInteger(kOther, "Blue", 0);
  s.ChipHelp = ini.ReadBool(kOther, "ChipHelp", true);

  // Hand-edited values the rest of the game would index or divide with.
  s.Channel = std::clamp(s.Channel, 1, 8);
  s.FrameRoop = std::max(s.FrameRoop, 1);
  s.DrawNum = std::clamp(s.DrawNum, 0, 191);
  // Hand-edited values the sound and the ball's motion multiply with: within the option
  // screen's ranges, which the arithmetic is made for (a huge one would overflow it).
  s.Volume = std::clamp(s.Volume, 1, 5);
  s.Pan = std::clamp(s.Pan, 0, 5);
  s.BallSpeed = std::clamp(s.BallSpeed, 50, 350);
  s.Slider = std::clamp(s.Slider, 5, 300);
  s.Friction = std::clamp(s.Friction, 5, 95);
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
  ini.WriteInteger(kControl, "Slider", s.Slider);
  ini.WriteInteger(kControl, "BallSpeed", s.BallSpeed);
  ini.WriteInteger(kControl, "Friction", s.Friction);
  ini.WriteInteger(kGraphic, "VisualEffect", s.VisualEffect);
  ini.WriteInteger(kGraphic, "BackWall", s.BackWall);
  ini.WriteBool(kGraphic, "Shadow", s.Shadow);
  ini.WriteBool(kGraphic, "Stretch", s.Stretch);
  ini.WriteBool(kGraphic, "VSync", s.VSync);
  ini.WriteBool(kGraphic, "DrawScore", s.DrawScore);
  ini.WriteBool(kGraphic, "CreateVideoMemory", s.CreateVideoMemory);
  ini.WriteBool(kGraphic, "VGA", s.VGA);
  ini.WriteInteger(kGraphic, "DrawNum", s.DrawNum);
  ini.WriteBool(kAudio, "EnableSE", s.EnableSE);
  ini.WriteInteger(kAudio, "Channel", s.Channel);
  ini.WriteInteger(kAudio, "Volume", s.Volume);
  ini.WriteInteger(kAudio, "Pan", s.Pan);
  ini.WriteInteger(kAudio, "BGM", s.BGM);
  ini.WriteBool(kAudio, "Priority", s.Priority);
  ini.WriteBool(kOther, "FrameLimit", s.FrameLimit);
  ini.WriteInteger(kOther, "FrameRoop", s.FrameRoop);
  ini.WriteBool(kOther, "ShowFPS", s.ShowFPS);
  ini.WriteInteger(kOther, "Red", s.Red);
  ini.WriteInteger(kOther, "Green", s.Green);
  ini.WriteInteger(kOther, "Blue", s.Blue);
  ini.WriteBool(kOther, "ChipHelp", s.ChipHelp);
  ini.UpdateFile();
  if (pump) pump();
}

void SaveNameEntry(const std::string& path, const GameSettings& settings) {
  IniFile ini(path);
  if (KeptReadOnly(ini)) return;
  ini.WriteString(kGame, "NameEntry", settings.NameEntry);
  ini.UpdateFile();
}

}  // namespace pelmora
