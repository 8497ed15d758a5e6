#include "platform/app/ini_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/settings/settings_test_util.h"

namespace pelmora::platform {
namespace {

using pelmora::testing::FileSizeLimit;
using pelmora::testing::FolderListing;
using pelmora::testing::FreshFolder;
using pelmora::testing::ReadWholeFile;
using pelmora::testing::WriteWholeFile;

TEST(IniFile, MissingFileReadsDefaultsAndFirstUpdateCreatesIt) {
  auto dir = FreshFolder();
  std::string path = (dir / "pelmora.ini").string();
  IniFile ini(path);
  EXPECT_EQ(ini.LoadError(), "");
  EXPECT_EQ(ini.ReadInteger("Graphic", "DrawNum", 31), 31);
  EXPECT_TRUE(ini.ReadBool("Graphic", "Shadow", true));
  EXPECT_EQ(ini.ReadString("Game", "NameEntry", "ABCDEFGH"), "ABCDEFGH");

  ini.UpdateFile();  // nothing written yet: no file appears
  EXPECT_FALSE(std::filesystem::exists(path));

  ini.WriteInteger("Graphic", "DrawNum", 7);
  ini.WriteBool("Graphic", "Shadow", false);
  ini.WriteString("Game", "NameEntry", "PLAYER01");
  ini.UpdateFile();
  EXPECT_FALSE(ini.Modified());
  EXPECT_EQ(ReadWholeFile(path), "[Graphic]\nDrawNum=7\nShadow=0\n[Game]\nNameEntry=PLAYER01\n");
  EXPECT_EQ(FolderListing(dir), "pelmora.ini\n");
}

TEST(IniFile, ReadsIntegersDecimalAndHexadecimal) {
  struct Case {
    const char* text;
    int32_t expected;
  };
  const Case cases[] = {
      {"42", 42},
      {"-7", -7},
      {"+5", 5},
      {"  12  ", 12},
      {"0x1F", 31},
      {"0XfF", 255},
      {"0x7FFFFFFF", INT32_MAX},
      {"0xFFFFFFFF", -1},  // hexadecimal is the 32-bit pattern
      {"0x00000000010", 16},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      // Not an integer: the default (-99).
      {"", -99},
      {"abc", -99},
      {"12abc", -99},
      {"1.5", -99},
      {"1 2", -99},
      {"-", -99},
      {"0x", -99},
      {"0xG1", -99},
      {"0x100000000", -99},
      {"2147483648", -99},
      {"-2147483649", -99},
      {"99999999999999999999", -99},
  };
  auto dir = FreshFolder();
  std::string text = "[S]\n";
  for (size_t i = 0; i < std::size(cases); ++i) {
    text += "k" + std::to_string(i) + "=" + cases[i].text + "\n";
  }
  WriteWholeFile(dir / "a.ini", text);
  IniFile ini((dir / "a.ini").string());
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(ini.ReadInteger("S", "k" + std::to_string(i), -99), cases[i].expected)
        << "value \"" << cases[i].text << "\"";
  }
}

TEST(IniFile, BoolsStringsAndCaseInsensitiveNames) {
  auto dir = FreshFolder();
  std::string longValue(3000, 'x');
  WriteWholeFile(dir / "a.ini",
                 "[Graphic]\nShadow=5\nVSync=0\nStretch=-1\nVGA=yes\n"
                 "[game]\nNAMEENTRY = Two words  \nLong=" +
                     longValue + "\nEmpty=\n");
  IniFile ini((dir / "a.ini").string());
  EXPECT_TRUE(ini.ReadBool("Graphic", "Shadow", false));
  EXPECT_FALSE(ini.ReadBool("Graphic", "VSync", true));
  EXPECT_TRUE(ini.ReadBool("Graphic", "Stretch", false));
  EXPECT_TRUE(ini.ReadBool("Graphic", "VGA", true));    // not a number: default
  EXPECT_FALSE(ini.ReadBool("Graphic", "VGA", false));  // ... either way
  EXPECT_TRUE(ini.ReadBool("GRAPHIC", "shadow", false));
  EXPECT_EQ(ini.ReadString("Game", "NameEntry", "-"), "Two words");
  EXPECT_EQ(ini.ReadString("Game", "Long", "-"), std::string(2047, 'x'));
  EXPECT_EQ(ini.ReadString("Game", "Empty", "-"), "");
  EXPECT_TRUE(ini.ValueExists("Game", "Empty"));
  EXPECT_FALSE(ini.ValueExists("Graphic", "NameEntry"));  // keys belong to their section
  EXPECT_TRUE(ini.SectionExists("GAME"));
}

TEST(IniFile, WritesUpdateInPlaceAndKeepEverythingElse) {
  auto dir = FreshFolder();
  const std::string before =
      "; written by hand\n"
      "top=keys before any section are kept\n"
      "\n"
      "[Graphic]\n"
      "  shadow = 1\n"
      "DrawNum=31\n"
      "# the next section is someone else's\n"
      "\n"
      "[Mods]\n"
      "Colour=blue\n"
      "[Control]\n"
      "Slider=50";  // no line feed at the end
  WriteWholeFile(dir / "a.ini", before);
  IniFile ini((dir / "a.ini").string());
  ini.WriteBool("GRAPHIC", "Shadow", false);   // replaced on its line, the file's spelling kept
  ini.WriteInteger("Graphic", "BackWall", 3);  // after the section's last key
  ini.WriteInteger("Control", "Slider", 55);
  ini.WriteInteger("Control", "BallSpeed", 200);
  ini.WriteInteger("Audio", "BGM", 4);  // new section at the end
  ini.WriteInteger("Graphic", "DrawNum", 31);
  ini.UpdateFile();
  EXPECT_EQ(ReadWholeFile(dir / "a.ini"),
            "; written by hand\n"
            "top=keys before any section are kept\n"
            "\n"
            "[Graphic]\n"
            "shadow=0\n"
            "DrawNum=31\n"
            "BackWall=3\n"
            "# the next section is someone else's\n"
            "\n"
            "[Mods]\n"
            "Colour=blue\n"
            "[Control]\n"
            "Slider=55\n"
            "BallSpeed=200\n"
            "[Audio]\n"
            "BGM=4\n");
  // A second writer sees what the first one wrote.
  IniFile again((dir / "a.ini").string());
  EXPECT_EQ(again.ReadInteger("Audio", "BGM", 0), 4);
  EXPECT_FALSE(again.ReadBool("Graphic", "Shadow", true));
  EXPECT_EQ(again.ReadString("", "top", "-"), "-");  // outside any section: not a value
}

TEST(IniFile, KeepsWindowsLineEndings) {
  auto dir = FreshFolder();
  WriteWholeFile(dir / "a.ini", "[Other]\r\nRed=1\r\nGreen=2\r\n");
  IniFile ini((dir / "a.ini").string());
  EXPECT_EQ(ini.ReadInteger("Other", "Red", 0), 1);
  ini.WriteInteger("Other", "Red", 300);
  ini.WriteInteger("Other", "Blue", 3);
  ini.WriteInteger("Game", "X", 4);
  ini.UpdateFile();
  EXPECT_EQ(ReadWholeFile(dir / "a.ini"),
            "[Other]\r\nRed=300\r\nGreen=2\r\nBlue=3\r\n[Game]\r\nX=4\r\n");
}

TEST(IniFile, RefusesWritesThatWouldNotReadBack) {
  auto dir = FreshFolder();
  IniFile ini((dir / "a.ini").string());
  const char* badValues[] = {"two\nlines", "cr\r"};
  for (const char* value : badValues) {
    EXPECT_THROW(ini.WriteString("Game", "NameEntry", value), EIniFileError);
  }
  EXPECT_THROW(ini.WriteString("Ga]me", "NameEntry", "x"), EIniFileError);
  EXPECT_THROW(ini.WriteString("Game", "Name=Entry", "x"), EIniFileError);
  EXPECT_THROW(ini.WriteString("Game", " ", "x"), EIniFileError);
  EXPECT_THROW(ini.WriteString("Game", ";Name", "x"), EIniFileError);
  EXPECT_FALSE(ini.Modified());
  EXPECT_EQ(ini.Text(), "");
  // "=" and ";" inside a value are fine: the key ends at the first "=".
  ini.WriteString("Game", "NameEntry", "A=B;C[D]");
  EXPECT_EQ(ini.ReadString("Game", "NameEntry", "-"), "A=B;C[D]");
}

TEST(IniFile, FullDiskRaisesErrorNamingFileAndKeepsOldFile) {
  auto dir = FreshFolder();
  std::string path = (dir / "pelmora.ini").string();
  const std::string old = "[Other]\nRed=1\n";
  WriteWholeFile(path, old);
  IniFile ini(path);
  ini.WriteString("Other", "Note", std::string(1000, 'n'));
  {
    FileSizeLimit diskAlmostFull(64);
    try {
      ini.UpdateFile();
      FAIL() << "expected EIniFileError";
    } catch (const EIniFileError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(ReadWholeFile(path), old);
  EXPECT_EQ(FolderListing(dir), "pelmora.ini\n");  // no temporary file left behind
  EXPECT_TRUE(ini.Modified());                     // still pending: a retry can succeed
  EXPECT_EQ(ini.ReadString("Other", "Note", "").size(), 1000u);
  ini.UpdateFile();
  EXPECT_EQ(IniFile(path).ReadString("Other", "Note", "").size(), 1000u);
}

TEST(IniFile, MissingFolderRaisesErrorNamingFile) {
  auto dir = FreshFolder();
  std::string path = (dir / "no such folder" / "pelmora.ini").string();
  IniFile ini(path);
  EXPECT_EQ(ini.ReadInteger("Other", "Red", 9), 9);
  ini.WriteInteger("Other", "Red", 1);
  try {
    ini.UpdateFile();
    FAIL() << "expected EIniFileError";
  } catch (const EIniFileError& e) {
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

TEST(IniFile, FileItCannotReadIsNeverReplaced) {
  auto dir = FreshFolder();
  std::string path = (dir / "pelmora.ini").string();
  // Far too large for a settings file: read as empty, and left alone on writing.
  const std::string huge = "[Other]\nRed=5\n" + std::string(IniFile::kMaxFileSize, ';');
  WriteWholeFile(path, huge);
  IniFile ini(path);
  EXPECT_NE(ini.LoadError(), "");
  EXPECT_EQ(ini.ReadInteger("Other", "Red", 0), 0);
  ini.WriteInteger("Other", "Red", 6);
  EXPECT_THROW(ini.UpdateFile(), EIniFileError);
  EXPECT_EQ(ReadWholeFile(path), huge);

  // A folder where the file should be.
  std::filesystem::create_directory(dir / "folder.ini");
  IniFile folder((dir / "folder.ini").string());
  EXPECT_NE(folder.LoadError(), "");
  folder.WriteInteger("Other", "Red", 6);
  EXPECT_THROW(folder.UpdateFile(), EIniFileError);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.ini"));
}

}  // namespace
}  // namespace pelmora::platform
