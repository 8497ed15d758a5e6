// The player's settings, kept in pelmora.ini in the program folder: one field per key, named
// after it, with its section and default beside it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pelmora {

struct GameSettings {
  // [Graphic]
  bool CreateVideoMemory = false;  // takes effect at the next start
  bool VGA = false;                // 640x480 instead of 320x240; next start
  int32_t VisualEffect = 0;        // 0 Blend, 1 Normal, 2 None
  int32_t BackWall = 1;            // 0 none, 1 tile, 2..17 picture 1..16, 18 by stage, 19 random
  bool Shadow = true;
  bool VSync = true;
  bool Stretch = false;   // 640x480: enlarge 2x instead of centring
  int32_t DrawNum = 31;   // limit on the pieces after a break; 0..191
  bool DrawScore = true;  // show the points of a break
  // [Control]
  int32_t BallSpeed = 150;  // 50..350
  int32_t Slider = 50;      // bar movement, 5..300
  int32_t Friction = 75;    // ball rebound from the bar, 5..95
  // [Audio]
  bool EnableSE = true;
  int32_t Channel = 8;   // sound-effect channels, 1..8
  int32_t Volume = 5;    // 1..5
  int32_t Pan = 2;       // 0..5
  bool Priority = true;  // true: the latest effect cuts the oldest; false: dropped when busy
  int32_t BGM = 0;       // 0 off, 1..16 music number, 17 by stage, 18 random
  // [Other]
  bool FrameLimit = true;
  int32_t FrameRoop = 16;  // minimum milliseconds per frame, 8..20
  bool ShowFPS = false;
  int32_t Red = 0;  // back colour; kept as read, only the pixel takes them modulo 256
  int32_t Green = 0;
  int32_t Blue = 0;
  bool ChipHelp = true;  // one-line help under the pointer
  // [Game]
  std::string NameEntry = "ABCDEFGH";  // the name last entered; always 8 characters
};

// Forgets that the read-only and the unreadable-file notices were given, as a new run would
// (tests).
void ResetSettingsNotices();

// The settings file of a program folder: appDir + "pelmora.ini" (appDir ends in a slash).
std::string SettingsFilePath(const std::string& appDir);

// Before the display mode is set: CreateVideoMemory, then VGA. Without the 320x240 mode the
// game can only run at 640x480, so VGA is then true whatever the file says.
void ReadStartupSettings(const std::string& path, bool mode320Available, GameSettings& settings);

// Every other key. A missing file or key, or a value that is not a number, gives the default.
// Values are taken as the file has them, with exceptions that would otherwise break the
// game: Channel is kept within 1..8 (there are 8 channels), FrameRoop is at least 1 (it is
// divided by, and a negative wait would never end), DrawNum within 0..191 (the pieces ring),
// and Volume, Pan, BallSpeed, Slider and Friction within the option screen's ranges (the
// sound and the ball's motion multiply with them). NameEntry is cut or padded with spaces to
// 8 characters.
void ReadSettings(const std::string& path, GameSettings& settings);

// Writes every key but NameEntry, in one replacement of the file, then runs pump (the caller
// passes "process pending window messages"; it may be empty). Keys and sections of the file
// that are not ours stay. Throws platform::EIniFileError naming the file when it cannot be
// written; the file is then as it was and pump does not run. A read-only file (no owner-write
// bit, whoever runs the game) is left as it is without an error: the first such save of a run
// says so on stderr, and pump runs as after a save.
void SaveSettings(const std::string& path, const GameSettings& settings,
                  const std::function<void()>& pump = {});

// Writes NameEntry alone (the name-entry screen, when a name is confirmed). Throws, and leaves
// a read-only file, like SaveSettings.
void SaveNameEntry(const std::string& path, const GameSettings& settings);

}  // namespace pelmora
