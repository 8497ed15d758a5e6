/*
 * Checks how the game settings travel between a GameSettings object and pelmora.ini: what a
 * missing, hand-edited or out-of-range value becomes when read, and what a save changes in the
 * file. Each test works in a folder from FreshFolder, usually writes a file, reads it through
 * ReadAll and then looks at the fields or at the text on disk. The player's name takes a path of
 * its own: SaveSettings leaves it alone and SaveNameEntry writes it. The later tests cover saves
 * that fail, that meet a read-only file or that go through a link.
 */
#include "shell/game_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/app/ini_file.h"
#include "tests/settings/settings_test_util.h"

namespace pelmora {
namespace {

using pelmora::testing::FileSizeLimit;
using pelmora::testing::FreshFolder;
using pelmora::testing::ReadWholeFile;
using pelmora::testing::WriteWholeFile;
using platform::EIniFileError;
using platform::IniFile;

// Compares field by field with EXPECT, so one run reports all the fields that differ, and #f puts
// the field's name in the message. A field not listed here is not compared, so a new setting needs
// its line.
void ExpectSameSettings(const GameSettings& a, const GameSettings& b) {
#define PELMORA_EXPECT_FIELD(f) EXPECT_EQ(a.f, b.f) << #f
  PELMORA_EXPECT_FIELD(CreateVideoMemory);
  PELMORA_EXPECT_FIELD(VGA);
  PELMORA_EXPECT_FIELD(VisualEffect);
  PELMORA_EXPECT_FIELD(BackWall);
  PELMORA_EXPECT_FIELD(Shadow);
  PELMORA_EXPECT_FIELD(VSync);
  PELMORA_EXPECT_FIELD(Stretch);
  PELMORA_EXPECT_FIELD(DrawNum);
  PELMORA_EXPECT_FIELD(DrawScore);
  PELMORA_EXPECT_FIELD(BallSpeed);
  PELMORA_EXPECT_FIELD(Slider);
  PELMORA_EXPECT_FIELD(Friction);
  PELMORA_EXPECT_FIELD(EnableSE);
  PELMORA_EXPECT_FIELD(Channel);
  PELMORA_EXPECT_FIELD(Volume);
  PELMORA_EXPECT_FIELD(Pan);
  PELMORA_EXPECT_FIELD(Priority);
  PELMORA_EXPECT_FIELD(BGM);
  PELMORA_EXPECT_FIELD(FrameLimit);
  PELMORA_EXPECT_FIELD(FrameRoop);
  PELMORA_EXPECT_FIELD(ShowFPS);
  PELMORA_EXPECT_FIELD(Red);
  PELMORA_EXPECT_FIELD(Green);
  PELMORA_EXPECT_FIELD(Blue);
  PELMORA_EXPECT_FIELD(ChipHelp);
  PELMORA_EXPECT_FIELD(Language);
  PELMORA_EXPECT_FIELD(NameEntry);
#undef PELMORA_EXPECT_FIELD
}

// Reads a settings file the way start-up does.
GameSettings ReadAll(const std::string& path, bool mode320Available = true) {
  // Both readers fill this one object in turn. A field that neither of them sets keeps its marker
  // value and fails the comparison with the defaults.
  GameSettings s;
  // Start from values no key has as its default, so a key that is not read shows.
  s.CreateVideoMemory = true;
  s.VGA = true;
  s.VisualEffect = s.BackWall = s.DrawNum = s.BallSpeed = s.Slider = s.Friction = -5;
  s.Channel = s.Volume = s.Pan = s.BGM = s.FrameRoop = s.Red = s.Green = s.Blue = -5;
  s.Shadow = s.VSync = s.DrawScore = s.EnableSE = s.Priority = s.FrameLimit = s.ChipHelp = false;
  s.Stretch = s.ShowFPS = true;
  s.NameEntry = "--------";
  s.Language = "--";
  ReadStartupSettings(path, mode320Available, s);
  ReadSettings(path, s);
  return s;
}

TEST(GameSettings, NoFileGivesDefaultsAndFirstSaveWritesEveryKeyButTheName) {
  auto dir = FreshFolder();
  // The folder goes in with its trailing slash, and the file name is joined straight onto it.
  std::string path = SettingsFilePath(dir.string() + "/");
  EXPECT_EQ(path, dir.string() + "/pelmora.ini");
  GameSettings read = ReadAll(path);
  // Ties two sources of defaults together: the values a default-constructed GameSettings holds and
  // those the readers fall back on without a file. Changing one without the other fails here.
  ExpectSameSettings(read, GameSettings{});
  EXPECT_FALSE(std::filesystem::exists(path));  // reading creates nothing

  // The whole text is compared, so a key added, dropped or moved shows. There is no [Game] section
  // in it, because the name is not written by this call.
  SaveSettings(path, read);
  // The classic keys in their order, each section then keeping the keys of our own (the
  // keyboard and pad, the window) after them.
  EXPECT_EQ(ReadWholeFile(path),
            "[Control]\nSlider=50\nBallSpeed=150\nFriction=75\n"
            "KeySpeed=100\nPadDeadZone=8000\nPad=0\n"
            "[Graphic]\nVisualEffect=0\nBackWall=1\nShadow=1\nStretch=0\nVSync=1\nDrawScore=1\n"
            "CreateVideoMemory=0\nVGA=0\nDrawNum=31\nWindow=0\n"
            "[Audio]\nEnableSE=1\nChannel=8\nVolume=5\nPan=2\nBGM=0\nPriority=1\n"
            "[Other]\nFrameLimit=1\nFrameRoop=16\nShowFPS=0\nRed=0\nGreen=0\nBlue=0\n"
            "ChipHelp=1\nLanguage=auto\n");
}

TEST(GameSettings, RoundTripKeepsEveryValue) {
  auto dir = FreshFolder();
  std::string path = (dir / "pelmora.ini").string();
  // The values below differ from the defaults the first save writes, so a key the save drops comes
  // back as its default and fails. The flags equal ReadAll's starting values, so a flag that is
  // never read is caught by the test without a file instead. Several numbers sit on the edge of
  // their range, such as BallSpeed 350, Slider 5 and Friction 95, and must pass through unclamped.
  GameSettings s;
  s.CreateVideoMemory = true;
  s.VGA = true;
  s.VisualEffect = 2;
  s.BackWall = 19;
  s.Shadow = false;
  s.VSync = false;
  s.Stretch = true;
  s.DrawNum = 191;
  s.DrawScore = false;
  s.BallSpeed = 350;
  s.Slider = 5;
  s.Friction = 95;
  s.EnableSE = false;
  s.Channel = 1;
  s.Volume = 1;
  s.Pan = 0;
  s.Priority = false;
  s.BGM = 18;
  s.FrameLimit = false;
  s.FrameRoop = 8;
  s.ShowFPS = true;
  s.Red = 255;
  s.Green = 128;
  s.Blue = 1;
  s.ChipHelp = false;
  s.Language = "en";
  // Exactly eight characters, because a shorter name would come back padded with spaces and a
  // longer one cut.
  s.NameEntry = "Zz9?_~@a";
  SaveSettings(path, s);
  // Without this second save the file holds no name, and the comparison would fail on NameEntry.
  SaveNameEntry(path, s);
  ExpectSameSettings(ReadAll(path), s);
}

TEST(GameSettings, HandWrittenValues) {
  auto dir = FreshFolder();
  std::string path = (dir / "pelmora.ini").string();
  WriteWholeFile(path,
                 "[graphic]\nShadow=5\nVisualEffect=0x2\nBackWall=lots\nDrawNum=\n"
                 "[Control]\nBallSpeed=0X12C\nSlider=1e3\n"
                 "[Other]\nRed=300\nGreen=-1\nFrameRoop=16.5\n");
  GameSettings s = ReadAll(path);
  // The section is written [graphic] in the file, so this also shows that its case does not
  // matter. The 5 counts as true because it is not zero.
  EXPECT_TRUE(s.Shadow);
  EXPECT_EQ(s.VisualEffect, 2);
  // Hexadecimal with a capital X: 0X12C is 256 + 32 + 12 = 300, inside the range, so no clamping
  // hides a misreading.
  EXPECT_EQ(s.BallSpeed, 300);
  EXPECT_EQ(s.BackWall, 1);    // malformed: default
  EXPECT_EQ(s.DrawNum, 31);    // empty: default
  // Were 1e3 taken as 1000 it would be clamped to 300, and were only its leading 1 taken it would
  // be raised to 5, so 50 can only be the default.
  EXPECT_EQ(s.Slider, 50);     // malformed: default
  EXPECT_EQ(s.FrameRoop, 16);  // malformed: default
  EXPECT_EQ(s.Red, 300);       // kept as read; only the back colour takes it modulo 256
  EXPECT_EQ(s.Green, -1);

  // Saving writes the values as they were understood, not as they were typed: Shadow=5 becomes 1,
  // 0X12C becomes 300 and "lots" becomes the default 1.
  SaveSettings(path, s);
  IniFile written(path);
  EXPECT_EQ(written.ReadString("Graphic", "Shadow", ""), "1");
  EXPECT_EQ(written.ReadString("Other", "Red", ""), "300");
  EXPECT_EQ(written.ReadString("Control", "BallSpeed", ""), "300");
  EXPECT_EQ(written.ReadString("Graphic", "BackWall", ""), "1");
}

TEST(GameSettings, ValuesThatWouldBreakTheGameAreBroughtIntoRange) {
  struct Case {
    const char* line;  // in [Audio], [Other], [Graphic] or [Control] as the key needs
    const char* section;
    // A pointer to member lets one loop check a different field in each row.
    int32_t GameSettings::*field;
    int32_t expected;
  };
  // A number out of range goes to the nearest bound, not to the default: Channel=0 gives 1,
  // although the default is 8. Values inside the range stay exact, so BallSpeed=205 is not rounded
  // to a step. FrameRoop is shown with a lower bound only, and its 40 is kept.
  const Case cases[] = {
      {"Channel=12", "Audio", &GameSettings::Channel, 8},
      {"Channel=0", "Audio", &GameSettings::Channel, 1},
      {"Channel=5", "Audio", &GameSettings::Channel, 5},
      {"FrameRoop=0", "Other", &GameSettings::FrameRoop, 1},
      {"FrameRoop=-20", "Other", &GameSettings::FrameRoop, 1},
      {"FrameRoop=40", "Other", &GameSettings::FrameRoop, 40},
      {"DrawNum=500", "Graphic", &GameSettings::DrawNum, 191},
      {"DrawNum=-3", "Graphic", &GameSettings::DrawNum, 0},
      // The sound and the ball's motion multiply with these: a huge one would overflow.
      {"Pan=-2147483648", "Audio", &GameSettings::Pan, 0},
      {"Pan=9", "Audio", &GameSettings::Pan, 5},
      {"Pan=3", "Audio", &GameSettings::Pan, 3},
      {"Volume=2147483647", "Audio", &GameSettings::Volume, 5},
      {"Volume=0", "Audio", &GameSettings::Volume, 1},
      {"BallSpeed=2147483647", "Control", &GameSettings::BallSpeed, 350},
      {"BallSpeed=10", "Control", &GameSettings::BallSpeed, 50},
      {"BallSpeed=205", "Control", &GameSettings::BallSpeed, 205},
      {"Slider=-2147483648", "Control", &GameSettings::Slider, 5},
      {"Slider=301", "Control", &GameSettings::Slider, 300},
      {"Friction=100", "Control", &GameSettings::Friction, 95},
      {"Friction=-1", "Control", &GameSettings::Friction, 5},
  };
  auto dir = FreshFolder();
  std::string path = (dir / "pelmora.ini").string();
  for (const Case& c : cases) {
    // The file is replaced for each row, so it holds just the one key and no earlier row can
    // affect the result.
    WriteWholeFile(path, std::string("[") + c.section + "]\n" + c.line + "\n");
    EXPECT_EQ(ReadAll(path).*c.field, c.expected) << c.line;
  }

  // A name always comes back eight characters long: BOB gains five spaces, twelve letters lose the
  // last four, and an empty value becomes eight spaces.
  const std::pair<const char*, const char*> names[] = {
      {"NameEntry=BOB", "BOB     "},
      {"NameEntry=ABCDEFGHIJKL", "ABCDEFGH"},
      {"NameEntry=", "        "},
      {"NameEntry=12345678", "12345678"},
  };
  for (const auto& [line, expected] : names) {
    WriteWholeFile(path, std::string("[Game]\n") + line + "\n");
    EXPECT_EQ(ReadAll(path).NameEntry, expected) << line;
  }
}

TEST(GameSettings, VgaIsForcedWithoutThe320Mode) {
  auto dir = FreshFolder();
  std::string path = (dir / "pelmora.ini").string();
  WriteWholeFile(path, "[Graphic]\nVGA=0\nCreateVideoMemory=1\n");
  GameSettings with320 = ReadAll(path, true);
  EXPECT_FALSE(with320.VGA);
  EXPECT_TRUE(with320.CreateVideoMemory);

  // The same file, still saying VGA=0, now reads as true because the 320 mode is reported missing.
  GameSettings without320 = ReadAll(path, false);
  EXPECT_TRUE(without320.VGA);
  // The forced value is saved like a chosen one, so the file says VGA=1 from here on.
  SaveSettings(path, without320);
  EXPECT_EQ(IniFile(path).ReadString("Graphic", "VGA", ""), "1");
}

TEST(GameSettings, SaveKeepsForeignLinesAndTheNameAndPumpsAfterWriting) {
  auto dir = FreshFolder();
  std::string path = (dir / "pelmora.ini").string();
  WriteWholeFile(path,
                 "; my settings\n[Game]\nNameEntry=KEEPNAME\nCheat=1\n\n[Graphic]\nShadow=0\n");
  GameSettings s = ReadAll(path);
  s.Shadow = true;
  s.NameEntry = "NOTSAVED";  // SaveSettings leaves the name to the name-entry screen
  int pumps = 0;
  // The callback reads the file itself, which proves the order: the new value must be on disk
  // before messages are let through.
  SaveSettings(path, s, [&] {
    ++pumps;
    EXPECT_EQ(IniFile(path).ReadString("Graphic", "Shadow", ""), "1");  // already on disk
  });
  EXPECT_EQ(pumps, 1);
  std::string text = ReadWholeFile(path);
  // rfind with position 0 tests for a prefix. Shadow changes in its old place, the comment and the
  // unknown Cheat key stay, and the keys the file lacked come after this part.
  EXPECT_EQ(
      text.rfind("; my settings\n[Game]\nNameEntry=KEEPNAME\nCheat=1\n\n[Graphic]\nShadow=1\n", 0),
      0u)
      << text;

  s.NameEntry = "NEWNAME1";
  SaveNameEntry(path, s);
  std::string afterName = ReadWholeFile(path);
  // Old and new name are both eight characters, so swapping them in the earlier text gives the
  // whole expected file. Any other byte that SaveNameEntry changed would show.
  EXPECT_EQ(afterName, text.replace(text.find("KEEPNAME"), 8, "NEWNAME1"));
}

TEST(GameSettings, UnwritableFileRaisesErrorNamingItAndKeepsTheOldFile) {
  auto dir = FreshFolder();
  std::string path = (dir / "pelmora.ini").string();
  const std::string old = "[Other]\nRed=7\n";
  WriteWholeFile(path, old);
  GameSettings s = ReadAll(path);
  s.Red = 8;
  int pumps = 0;
  {
    // The old file takes 14 bytes and fits under the limit, but the saved settings need far more
    // than 16, so the write fails partway.
    FileSizeLimit diskAlmostFull(16);
    // Caught by hand because the message is checked too: it must contain the file's path.
    try {
      SaveSettings(path, s, [&] { ++pumps; });
      FAIL() << "expected EIniFileError";
    } catch (const EIniFileError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_THROW(SaveNameEntry(path, s), EIniFileError);
  }
  // The callback belongs to a save that went through, so a failed one must not run it.
  EXPECT_EQ(pumps, 0);
  EXPECT_EQ(ReadWholeFile(path), old);
  EXPECT_EQ(s.Red, 8);  // the settings in memory are the caller's, untouched
}

// The notice comes once per run; the test starts a run of its own.
TEST(GameSettings, ReadOnlyFileIsLeftAsItIsWithOneNoticePerRun) {
  ResetSettingsNotices();
  namespace fs = std::filesystem;
  auto dir = FreshFolder();
  std::string path = (dir / "pelmora.ini").string();
  const std::string old = "[Other]\nRed=7\n[Game]\nNameEntry=KEEPNAME\n";
  WriteWholeFile(path, old);
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read;
  fs::permissions(path, readOnly);
  GameSettings s = ReadAll(path);
  EXPECT_EQ(s.Red, 7);  // read as usual
  s.Red = 8;
  s.NameEntry = "NEWNAME1";

  int pumps = 0;
  ::testing::internal::CaptureStderr();
  EXPECT_NO_THROW(SaveSettings(path, s, [&] { ++pumps; }));  // the option screen
  EXPECT_NO_THROW(SaveNameEntry(path, s));                   // the name entry
  EXPECT_NO_THROW(SaveSettings(path, s, [&] { ++pumps; }));  // shutdown
  const std::string err = ::testing::internal::GetCapturedStderr();

  // Both SaveSettings calls run the callback although nothing was written, unlike a save that
  // throws.
  EXPECT_EQ(pumps, 2);
  EXPECT_EQ(ReadWholeFile(path), old);
  EXPECT_EQ(fs::status(path).permissions(), readOnly);
  // The listing shows that no temporary file was left beside the settings.
  EXPECT_EQ(pelmora::testing::FolderListing(dir), "pelmora.ini\n");
  EXPECT_EQ(err.rfind("pelmora: ", 0), 0u) << err;
  EXPECT_NE(err.find(path), std::string::npos) << err;
  EXPECT_NE(err.find("read-only"), std::string::npos) << err;
  // The first line break is also the last character, so three skipped saves gave exactly one line.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;  // one line, for the whole run

  // Once the player allows writing again, saving works in the same run.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  // The skipped saves left Red 8 and the new name in memory, so saving the same object now is
  // enough to store them.
  SaveSettings(path, s);
  SaveNameEntry(path, s);
  EXPECT_EQ(ReadAll(path).Red, 8);
  EXPECT_EQ(ReadAll(path).NameEntry, "NEWNAME1");
}

TEST(GameSettings, LinkedFileAndByteOrderMarkAsPlayersLeaveThem) {
  namespace fs = std::filesystem;
  auto dir = FreshFolder();
  // Settings kept elsewhere, linked into the program folder, saved by an editor with a mark.
  fs::create_directory(dir / "shared");
  const fs::path target = dir / "shared" / "pelmora.ini";
  WriteWholeFile(target, "\xEF\xBB\xBF[Graphic]\r\nShadow=0\r\nDrawNum=12\r\n");
  std::string path = (dir / "pelmora.ini").string();
  // The link's target is relative, so it counts from the folder holding the link, not from the
  // working directory.
  fs::create_symlink("shared/pelmora.ini", path);

  GameSettings s = ReadAll(path);
  EXPECT_FALSE(s.Shadow);  // the first section is not hidden by the mark
  EXPECT_EQ(s.DrawNum, 12);
  s.Shadow = true;
  s.NameEntry = "LINKED01";
  SaveSettings(path, s);
  SaveNameEntry(path, s);

  // The save must write through the link. Putting a new file in place of the path would cut the
  // player's shared copy off.
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(fs::read_symlink(path), fs::path("shared/pelmora.ini"));
  const std::string text = ReadWholeFile(target);
  // The mark and the CRLF line ends survive the save, and only Shadow's digit changes in these
  // lines.
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF[Graphic]\r\nShadow=1\r\nDrawNum=12\r\n", 0), 0u) << text;
  ExpectSameSettings(ReadAll(path), s);
  EXPECT_EQ(pelmora::testing::FolderListing(dir / "shared"), "pelmora.ini\n");
}

}  // namespace
}  // namespace pelmora
