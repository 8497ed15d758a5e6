/*
 * Checks an INI settings class from the outside: what it reads from text on disk, what it holds in
 * memory, and the exact bytes it saves. The tests work in a fresh folder, open an IniFile on a
 * path there, read with a default, write, and call UpdateFile. Writes are visible to reads at once
 * but reach the disk only through UpdateFile, and Modified tells whether some are still pending.
 * Trouble while loading is reported by LoadError and leaves the defaults in force, whereas a
 * refused write or a failed save throws EIniFileError. Saved files are compared whole, so a change
 * in spacing, order or line endings fails a test.
 */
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
  // A missing file is not a load error, unlike the oversized file and the folder further down,
  // which do set one.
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
  // Sections and keys appear in the order they were first written, with no blank line between
  // sections, and booleans are stored as 1 or 0.
  EXPECT_EQ(ReadWholeFile(path), "[Graphic]\nDrawNum=7\nShadow=0\n[Game]\nNameEntry=PLAYER01\n");
  EXPECT_EQ(FolderListing(dir), "pelmora.ini\n");
}

TEST(IniFile, ReadsIntegersDecimalAndHexadecimal) {
  struct Case {
    const char* text;
    int32_t expected;
  };
  // The rows sit on both sides of each limit. 0x1F is 1*16 + 15 = 31. 0x00000000010 has eleven
  // digits but still reads as 16, so the value counts and not the length, while 0x100000000 needs
  // 33 bits and falls back. Decimal 2147483648 is one past INT32_MAX and gives the default instead
  // of wrapping. No row holds -99 as its text, so that result can only be the default.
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
  // Each row gets its own key, k0, k1 and so on, so one load covers the whole table. The loop
  // below must build the names the same way.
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
  // Longer than the 2047 characters that ReadString is expected to return below.
  std::string longValue(3000, 'x');
  WriteWholeFile(dir / "a.ini",
                 "[Graphic]\nShadow=5\nVSync=0\nStretch=-1\nVGA=yes\n"
                 "[game]\nNAMEENTRY = Two words  \nLong=" +
                     longValue + "\nEmpty=\n");
  IniFile ini((dir / "a.ini").string());
  // Any number other than zero counts as true, here 5 and further down -1.
  EXPECT_TRUE(ini.ReadBool("Graphic", "Shadow", false));
  EXPECT_FALSE(ini.ReadBool("Graphic", "VSync", true));
  EXPECT_TRUE(ini.ReadBool("Graphic", "Stretch", false));
  EXPECT_TRUE(ini.ReadBool("Graphic", "VGA", true));    // not a number: default
  EXPECT_FALSE(ini.ReadBool("Graphic", "VGA", false));  // ... either way
  EXPECT_TRUE(ini.ReadBool("GRAPHIC", "shadow", false));
  // Blanks around the name and at both ends of the value are dropped, while the one between the
  // words stays.
  EXPECT_EQ(ini.ReadString("Game", "NameEntry", "-"), "Two words");
  // A long value is cut, not rejected: of the 3000 characters the first 2047 come back.
  EXPECT_EQ(ini.ReadString("Game", "Long", "-"), std::string(2047, 'x'));
  // A key with nothing after its "=" is present with an empty value, so the default "-" must not
  // appear.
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
  // The file ends without a line feed after Slider, so one has to be added before this key or the
  // two would share a line.
  ini.WriteInteger("Control", "BallSpeed", 200);
  ini.WriteInteger("Audio", "BGM", 4);  // new section at the end
  // Writes the value already there; the line must come out unchanged and not be doubled.
  ini.WriteInteger("Graphic", "DrawNum", 31);
  ini.UpdateFile();
  // Only touched lines change. "  shadow = 1" becomes "shadow=0", losing its indent and the blanks
  // around "=", while comments, blank lines and the unknown section stay as they were. BackWall
  // goes directly below DrawNum, ahead of the comment and blank line that end the section.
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
  // Replaced, added and new-section lines must all take the file's own ending; a bare line feed
  // here would leave it mixed.
  ini.WriteInteger("Game", "X", 4);
  ini.UpdateFile();
  EXPECT_EQ(ReadWholeFile(dir / "a.ini"),
            "[Other]\r\nRed=300\r\nGreen=2\r\nBlue=3\r\n[Game]\r\nX=4\r\n");
}

TEST(IniFile, RefusesWritesThatWouldNotReadBack) {
  auto dir = FreshFolder();
  IniFile ini((dir / "a.ini").string());
  // A line break would split the value, and its rest would be read back as a separate line.
  const char* badValues[] = {"two\nlines", "cr\r"};
  for (const char* value : badValues) {
    EXPECT_THROW(ini.WriteString("Game", "NameEntry", value), EIniFileError);
  }
  // The header would end at the first "]", giving a section named "Ga".
  EXPECT_THROW(ini.WriteString("Ga]me", "NameEntry", "x"), EIniFileError);
  // The key would end at the first "=", reading back as "Name" with the value "Entry=x".
  EXPECT_THROW(ini.WriteString("Game", "Name=Entry", "x"), EIniFileError);
  // Blanks around a key are dropped on reading, so this one would have no name left.
  EXPECT_THROW(ini.WriteString("Game", " ", "x"), EIniFileError);
  // The line would read back as a comment.
  EXPECT_THROW(ini.WriteString("Game", ";Name", "x"), EIniFileError);
  // A refused write leaves no trace, not even the empty section it was meant for.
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
  // The old file is 14 bytes; this line brings the new text to 1020, far past the 64 allowed
  // below.
  ini.WriteString("Other", "Note", std::string(1000, 'n'));
  {
    // The limit lasts only for this block, so the retry further down runs without it.
    FileSizeLimit diskAlmostFull(64);
    // A try block instead of EXPECT_THROW, because the message has to be examined too.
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
  // A new object reads the value from disk, not from the memory of the one that saved it.
  EXPECT_EQ(IniFile(path).ReadString("Other", "Note", "").size(), 1000u);
}

TEST(IniFile, MissingFolderRaisesErrorNamingFile) {
  auto dir = FreshFolder();
  std::string path = (dir / "no such folder" / "pelmora.ini").string();
  IniFile ini(path);
  // A missing folder looks like a missing file when reading; only saving fails.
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
  // Red=5 stands at the very start of the file, yet the default is expected: nothing of an
  // oversized file is used.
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

TEST(IniFile, ReadOnlyIsDecidedByThePermissionBitsAndSuchAFileIsNeverReplaced) {
  namespace fs = std::filesystem;
  struct Case {
    fs::perms mode;
    bool readOnly;
  };
  // The owner's write bit decides in these rows: group write without it is still read-only, and
  // owner write alone is enough to save.
  const Case cases[] = {
      {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, true},
      {fs::perms::owner_read, true},
      {fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_write, true},
      {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read, false},
      {fs::perms::owner_all, false},
  };
  auto dir = FreshFolder();
  std::string path = (dir / "pelmora.ini").string();
  const std::string old = "[Other]\nRed=1\n";
  for (const Case& c : cases) {
    // Shows the mode in decimal: read for everyone, octal 444, appears as 292.
    SCOPED_TRACE(static_cast<int>(c.mode));
    // The previous round may have left a file that cannot be opened for writing, so it is removed
    // instead of overwritten. In the first round there is nothing to remove, which is no error.
    fs::remove(path);
    WriteWholeFile(path, old);
    fs::permissions(path, c.mode);
    IniFile ini(path);
    EXPECT_EQ(ini.LoadError(), "");
    EXPECT_EQ(ini.ReadOnly(), c.readOnly);
    EXPECT_EQ(ini.ReadInteger("Other", "Red", 0), 1);  // a read-only file reads as usual
    ini.WriteInteger("Other", "Red", 2);
    if (c.readOnly) {
      // Even when this process could write it anyway (as root can).
      try {
        ini.UpdateFile();
        FAIL() << "expected EIniFileError";
      } catch (const EIniFileError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("read-only"), std::string::npos) << e.what();
      }
      EXPECT_TRUE(ini.Modified());
      EXPECT_EQ(ReadWholeFile(path), old);
    } else {
      ini.UpdateFile();
      EXPECT_EQ(ReadWholeFile(path), "[Other]\nRed=2\n");
    }
    // Holds after a successful save too: the saved file must keep the old mode and not take that
    // of a newly created one.
    EXPECT_EQ(fs::status(path).permissions(), c.mode);
    EXPECT_EQ(FolderListing(dir), "pelmora.ini\n");
  }
  // A file that is not there yet is not read-only: the first save creates it.
  fs::remove(path);
  EXPECT_FALSE(IniFile(path).ReadOnly());
}

TEST(IniFile, WritesThroughSymbolicLinksToTheirTarget) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    // Makes dir/pelmora.ini lead to the file returned, which holds "[Other]\nRed=1\n" unless
    // the link dangles.
    fs::path (*make)(const fs::path& dir);
  };
  const Case cases[] = {
      {"relative link into another folder",
       [](const fs::path& dir) {
         fs::create_directory(dir / "real");
         WriteWholeFile(dir / "real" / "settings.ini", "[Other]\nRed=1\n");
         // A relative link is resolved from the folder the link is in, so this leads to
         // dir/real/settings.ini wherever the test runs.
         fs::create_symlink("real/settings.ini", dir / "pelmora.ini");
         return dir / "real" / "settings.ini";
       }},
      {"absolute link",
       [](const fs::path& dir) {
         WriteWholeFile(dir / "target.ini", "[Other]\nRed=1\n");
         fs::create_symlink(dir / "target.ini", dir / "pelmora.ini");
         return dir / "target.ini";
       }},
      {"link to a link",
       [](const fs::path& dir) {
         fs::create_directory(dir / "real");
         WriteWholeFile(dir / "real" / "settings.ini", "[Other]\nRed=1\n");
         // This link lies inside "real", so its bare name means real/settings.ini and not a file
         // beside pelmora.ini.
         fs::create_symlink("settings.ini", dir / "real" / "middle.ini");
         fs::create_symlink("real/middle.ini", dir / "pelmora.ini");
         return dir / "real" / "settings.ini";
       }},
      {"link whose target is not there yet",
       [](const fs::path& dir) {
         fs::create_directory(dir / "real");
         // Only the folder exists; saving through the link has to create the file.
         fs::create_symlink("real/new.ini", dir / "pelmora.ini");
         return dir / "real" / "new.ini";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto dir = FreshFolder();
    const fs::path target = c.make(dir);
    // Must be taken before the save, after which the target exists in every case.
    const bool existed = fs::exists(target);
    // A fixed mode makes the later check independent of the process's default for new files.
    if (existed) fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    const std::string link = (dir / "pelmora.ini").string();
    const fs::path linkText = fs::read_symlink(link);

    IniFile ini(link);
    EXPECT_EQ(ini.ReadInteger("Other", "Red", 0), existed ? 1 : 0);
    ini.WriteInteger("Other", "Red", 5);
    ini.UpdateFile();

    // Replacing the path itself would turn the link into an ordinary file and leave the target
    // with its old contents.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), linkText);
    EXPECT_EQ(ReadWholeFile(target), "[Other]\nRed=5\n");
    if (existed) {
      EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_EQ(IniFile(link).ReadInteger("Other", "Red", 0), 5);
    // No temporary file beside the link or the target.
    for (const fs::path& folder : {dir, target.parent_path()}) {
      for (const auto& entry : fs::directory_iterator(folder)) {
        // Looks for names with something after the extension. "pelmora.ini" itself does not match,
        // since no dot follows its ".ini".
        EXPECT_EQ(entry.path().filename().string().find(".ini."), std::string::npos)
            << entry.path();
      }
    }
  }

  // A loop of links is an error naming the file, not a hang.
  auto dir = FreshFolder();
  // The links point at each other, so following them never arrives at a file.
  fs::create_symlink("b.ini", dir / "a.ini");
  fs::create_symlink("a.ini", dir / "b.ini");
  IniFile loop((dir / "a.ini").string());
  loop.WriteInteger("Other", "Red", 1);
  try {
    loop.UpdateFile();
    FAIL() << "expected EIniFileError";
  } catch (const EIniFileError& e) {
    EXPECT_NE(std::string(e.what()).find((dir / "a.ini").string()), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::is_symlink(dir / "a.ini"));
}

TEST(IniFile, ByteOrderMarkDoesNotHideTheFirstSectionAndIsKept) {
  struct Case {
    const char* before;
    const char* after;  // once Graphic.Shadow=1 and Other.Red=2 are written
  };
  // The mark must stay the first three bytes and the section behind it must be found, even when
  // indented or spelled differently; otherwise a second [Graphic] would be added. A file holding
  // only the mark counts as empty, and new sections follow the mark.
  const Case cases[] = {
      {"\xEF\xBB\xBF[Graphic]\nShadow=0\n", "\xEF\xBB\xBF[Graphic]\nShadow=1\n[Other]\nRed=2\n"},
      {"\xEF\xBB\xBF[Graphic]\r\nShadow=0\r\n",
       "\xEF\xBB\xBF[Graphic]\r\nShadow=1\r\n[Other]\r\nRed=2\r\n"},
      {"\xEF\xBB\xBF  [graphic]\nShadow=0\n",
       "\xEF\xBB\xBF  [graphic]\nShadow=1\n[Other]\nRed=2\n"},
      {"\xEF\xBB\xBF; comment\n[Graphic]\nShadow=0\n",
       "\xEF\xBB\xBF; comment\n[Graphic]\nShadow=1\n[Other]\nRed=2\n"},
      {"\xEF\xBB\xBF", "\xEF\xBB\xBF[Graphic]\nShadow=1\n[Other]\nRed=2\n"},
      // Only at the very start is it a byte-order mark.
      {"[Graphic]\nShadow=0\n", "[Graphic]\nShadow=1\n[Other]\nRed=2\n"},
  };
  auto dir = FreshFolder();
  std::string path = (dir / "pelmora.ini").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    WriteWholeFile(path, c.before);
    IniFile ini(path);
    // False only for the row that holds nothing but the mark.
    const bool hasShadow = std::string(c.before).find("Shadow") != std::string::npos;
    EXPECT_EQ(ini.SectionExists("Graphic"), hasShadow);
    // Where the file has Shadow=0 this reads false; where it has no such key the default true
    // comes back, hence the negation.
    EXPECT_EQ(ini.ReadBool("Graphic", "Shadow", true), !hasShadow);
    ini.WriteBool("Graphic", "Shadow", true);
    ini.WriteInteger("Other", "Red", 2);
    ini.UpdateFile();
    EXPECT_EQ(ReadWholeFile(path), c.after);
  }
  // A mark later in the file is ordinary text: that line is no section header.
  WriteWholeFile(path, "[Other]\nRed=1\n\xEF\xBB\xBF[Graphic]\nShadow=0\n");
  EXPECT_FALSE(IniFile(path).SectionExists("Graphic"));
}

}  // namespace
}  // namespace pelmora::platform
