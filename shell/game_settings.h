// The player's settings, kept in pelmora.ini in the program folder: one field per key, named
// after it, with its section and default beside it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pelmora {

// Defaults, ranges, keys and the order of reading and saving are in the settings table
// (shell/settings_table.h); a fresh GameSettings holds every default.
struct GameSettings {
  GameSettings();

  // [Graphic]
  bool CreateVideoMemory;  // takes effect at the next start
  bool VGA;                // 640x480 instead of 320x240; next start
  int32_t VisualEffect;    // 0 Blend, 1 Normal, 2 None
  int32_t BackWall;        // 0 none, 1 tile, 2..17 picture 1..16, 18 by stage, 19 random
  bool Shadow;
  bool VSync;
  bool Stretch;     // 640x480: enlarge 2x instead of centring
  int32_t DrawNum;  // limit on the pieces after a break
  bool DrawScore;   // show the points of a break
  bool Window;      // our own: a normal window instead of the whole desktop
  // [Control]
  int32_t BallSpeed;
  int32_t Slider;    // bar movement
  int32_t Friction;  // ball rebound from the bar
  // Our own: the bar's speed under the arrow keys and the pad's D-pad, in per cent; the pad's
  // stick dead zone; which pad steers (0: the first one used, n: the n-th connected).
  int32_t KeySpeed;
  int32_t PadDeadZone;
  int32_t Pad;
  // [Audio]
  bool EnableSE;
  int32_t Channel;  // sound-effect channels
  int32_t Volume;
  int32_t Pan;
  bool Priority;  // true: the latest effect cuts the oldest; false: dropped when busy
  int32_t BGM;    // 0 off, 1..16 music number, 17 by stage, 18 random
  // [Other]
  bool FrameLimit;
  int32_t FrameRoop;  // minimum milliseconds per frame
  bool ShowFPS;
  int32_t Red;  // back colour; kept as read, only the pixel takes them modulo 256
  int32_t Green;
  int32_t Blue;
  bool ChipHelp;         // one-line help under the pointer
  std::string Language;  // "auto" (the locale's), "ja" or "en"; taken at start-up
  // [Game]
  std::string NameEntry;  // the name last entered; always 8 characters
};

// Forgets that the read-only and the unreadable-file notices were given, as a new run would
// (tests).
void ResetSettingsNotices();

// The settings file of a program folder: appDir + "pelmora.ini" (appDir ends in a slash).
std::string SettingsFilePath(const std::string& appDir);

// Before the display mode is set: CreateVideoMemory, then VGA. Without the 320x240 mode the
// game can only run at 640x480, so VGA is then true whatever the file says. Language too: the
// message start-up may show is already in the player's language.
void ReadStartupSettings(const std::string& path, bool mode320Available, GameSettings& settings);

// Every other key, in the order of the table. A missing file or key, or a value that is not a
// number, gives the default. Values are taken as the file has them, with exceptions that would
// otherwise break the game, each held to its row's clamp: Channel within 1..8 (there are 8
// channels), FrameRoop at least 1 (it is divided by, and a negative wait would never end),
// DrawNum within 0..191 (the pieces ring), and Volume, Pan, BallSpeed, Slider and Friction
// within the option screen's ranges (the sound and the ball's motion multiply with them).
// NameEntry is cut or padded with spaces to 8 characters.
void ReadSettings(const std::string& path, GameSettings& settings);

// Writes every key but NameEntry (texts as they are), in one replacement of the file, then runs
// pump (the caller passes "process pending window messages"; it may be empty). Keys and sections of
// the file that are not ours stay. Throws platform::EIniFileError naming the file when it cannot be
// written; the file is then as it was and pump does not run. A read-only file (no owner-write
// bit, whoever runs the game) is left as it is without an error: the first such save of a run
// says so on stderr, and pump runs as after a save.
void SaveSettings(const std::string& path, const GameSettings& settings,
                  const std::function<void()>& pump = {});

// Writes NameEntry alone (the name-entry screen, when a name is confirmed). Throws, and leaves
// a read-only file, like SaveSettings.
void SaveNameEntry(const std::string& path, const GameSettings& settings);

}  // namespace pelmora
