// The vxa tool as the build runs it: pack, list and extract through real files.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/vxarc.h"
#include "tests/archive/fixtures.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// One finished run: the exit status, or -1 if there was none, and all the tool wrote to its two
// outputs.
struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// A file that cannot be opened gives an empty string, not an error.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The stream closes on return, so a tool started afterwards sees all
// the bytes.
void Spit(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Gives each test an empty folder and runs the tool through the shell. Inputs go into "in";
// archives and extracted files go beside it, where Leftovers finds them.
class VxaTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared before the test and not after it, so the files of the last run stay until the next
    // one.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "in");
  }

  ToolRun Vxa(const std::string& args) {
    // The shell splits args at spaces and reads its special characters, so a caller must quote
    // unusual names itself. Each run overwrites the captured output of the one before.
    const std::string command = std::string(PELMORA_VXA_TOOL) + " " + args + " >" +
                                (dir_ / "out.txt").string() + " 2>" + (dir_ / "err.txt").string();
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(dir_ / "out.txt"),
            Slurp(dir_ / "err.txt")};
  }

  std::string Path(const std::string& name) { return (dir_ / name).string(); }

  // Files left in the folder apart from the tool's captured output, in name order (a
  // directory lists its files in no particular order).
  std::vector<std::string> Leftovers() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name != "in" && name != "out.txt" && name != "err.txt") names.push_back(name);
    }
    // Callers compare with a list in name order, so this sort is needed for a steady result.
    std::sort(names.begin(), names.end());
    return names;
  }

  // A folder of each test's own: ctest runs the tests of this program side by side.
  const fs::path dir_ = fs::absolute(
      std::string("tool_test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(VxaTool, PackListAndExtractRoundTripStoredAndPacked) {
  // Each path gets a space in front, so the list can follow the archive name directly. "--stored "
  // carries its own space at the end for the same reason.
  std::string files;
  for (const auto& fixture : testing::AllFixtures()) {
    Spit(dir_ / "in" / fixture.id, fixture.bytes);
    files += " " + (dir_ / "in" / fixture.id).string();
  }
  for (const std::string mode : {"", "--stored "}) {
    SCOPED_TRACE(mode.empty() ? "packed" : "stored");
    const std::string archive = Path("all.vxa");
    // The rest of the round needs the archive, so a failure ends the test here. The second round
    // packs over the first one's file.
    ASSERT_EQ(Vxa("pack " + mode + archive + files).status, 0);

    const ToolRun list = Vxa("list " + archive);
    EXPECT_EQ(list.status, 0) << list.err;
    // rfind with position 0 requires the listing to begin with this line. The 6 is the number of
    // fixtures.
    EXPECT_EQ(list.out.rfind(
                  (mode.empty() ? "packed" : "stored") + std::string(" archive, 6 entries\n"), 0),
              0u)
        << list.out;
    for (const auto& fixture : testing::AllFixtures()) {
      EXPECT_NE(list.out.find(fixture.id + "\t" + std::to_string(fixture.bytes.size()) + " bytes"),
                std::string::npos);
      const ToolRun extract = Vxa("extract " + archive + " " + fixture.id + " " + Path("x.out"));
      EXPECT_EQ(extract.status, 0) << extract.err;
      const std::string got = Slurp(dir_ / "x.out");
      EXPECT_EQ(Bytes(got.begin(), got.end()), fixture.bytes) << fixture.id;
    }
    EXPECT_EQ(Leftovers(), (std::vector<std::string>{"all.vxa", "x.out"}));  // no temporaries
    // Without this the second round would start with an output file already there.
    fs::remove(dir_ / "x.out");
  }
}

TEST_F(VxaTool, ExtractFailuresPrintTheReadersMessageAndWriteNothing) {
  Spit(dir_ / "in" / "pelmorastg.pss", Bytes(3132, 1));
  const std::string archive = Path("theme.pth");
  ASSERT_EQ(Vxa("pack " + archive + " " + (dir_ / "in" / "pelmorastg.pss").string()).status, 0);

  // The archive is sound and only the ID is unknown; the message on the error output is the
  // reader's own, after "vxa: ".
  ToolRun run = Vxa("extract " + archive + " missing.pss " + Path("x.out"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "vxa: アーカイブ内には指定されたID 'missing.pss' を持つデータが見つかりません\n");

  std::string damaged = Slurp(archive);
  // The directory still gives the full packed size, so the entry now runs one byte past the end of
  // the file. Only the start of the message, which names the entry, is checked.
  damaged.resize(damaged.size() - 1);  // the last block loses its last code
  Spit(archive, Bytes(damaged.begin(), damaged.end()));
  run = Vxa("extract " + archive + " pelmorastg.pss " + Path("x.out"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("vxa: archive entry 'pelmorastg.pss': "), std::string::npos) << run.err;

  // 300 bytes are more than the 256-byte header, so it is the missing magic that gets the file
  // refused, not its length.
  Spit(dir_ / "notes.txt", Bytes(300, 'n'));
  run = Vxa("extract " + Path("notes.txt") + " a " + Path("x.out"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vxa: Vexa Archiveの扱えるデータではありません\n");

  run = Vxa("extract " + Path("none.vxa") + " a " + Path("x.out"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("none.vxa"), std::string::npos);

  // One check covers all four failed extractions: neither x.out nor a temporary file may be there.
  EXPECT_EQ(Leftovers(), (std::vector<std::string>{"notes.txt", "theme.pth"}));
}

TEST_F(VxaTool, BadUsageAndBadInputsFail) {
  // Status 2 means the command line itself is wrong: no command, no input files, no output path,
  // an unknown command. Work that was started and failed gives 1.
  EXPECT_EQ(Vxa("").status, 2);
  EXPECT_EQ(Vxa("pack " + Path("a.vxa")).status, 2);
  EXPECT_EQ(Vxa("extract " + Path("a.vxa") + " id").status, 2);
  EXPECT_EQ(Vxa("unpack x").status, 2);
  const ToolRun missing = Vxa("pack " + Path("a.vxa") + " " + Path("in/none.bin"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("none.bin"), std::string::npos);
  // An entry is named by its file name without the folder, and IDs match regardless of case, so
  // a.bmp and sub/A.BMP clash.
  Spit(dir_ / "in" / "a.bmp", Bytes{1});
  fs::create_directories(dir_ / "in" / "sub");
  Spit(dir_ / "in" / "sub" / "A.BMP", Bytes{2});
  const ToolRun clash =
      Vxa("pack " + Path("a.vxa") + " " + Path("in/a.bmp") + " " + Path("in/sub/A.BMP"));
  EXPECT_EQ(clash.status, 1);
  EXPECT_NE(clash.err.find("name the same entry"), std::string::npos) << clash.err;
  // Neither failed pack may leave an a.vxa or part of one behind.
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(VxaTool, ListEscapesControlCharactersInEntryNames) {
  struct Case {
    std::string name;  // the file packed, so the entry's name
    std::string shown;
  };
  // Control characters and 0x7f are shown as \x and two lower-case hex digits. A backslash is
  // doubled, so a name that really contains the text \x1b cannot be taken for an escape.
  const Case cases[] = {
      {"red\x1b[31m.bmp", "red\\x1b[31m.bmp"},   {"tab\there.wav", "tab\\x09here.wav"},
      {"line\nbreak.mid", "line\\x0abreak.mid"}, {"bell\x07\x7f.pss", "bell\\x07\\x7f.pss"},
      {"back\\slash.bmp", "back\\\\slash.bmp"},  {"plain.bmp", "plain.bmp"},
      {"\xe3\x83\x86.bmp", "\xe3\x83\x86.bmp"},  // text beyond ASCII is shown as it is
  };
  std::string files;
  for (const Case& c : cases) {
    Spit(dir_ / "in" / c.name, Bytes{1, 2, 3});
    // Single quotes keep every byte but the quote itself from the shell.
    files += " '" + (dir_ / "in" / c.name).string() + "'";
  }
  for (const std::string mode : {"", "--stored "}) {
    SCOPED_TRACE(mode.empty() ? "packed" : "stored");
    const std::string archive = Path("odd.vxa");
    ASSERT_EQ(Vxa("pack " + mode + archive + files).status, 0);
    const ToolRun list = Vxa("list " + archive);
    EXPECT_EQ(list.status, 0) << list.err;
    for (const Case& c : cases) {
      // The line feed before and the tab after the name make this match the whole name at the
      // start of a line. Each file holds 3 bytes.
      EXPECT_NE(list.out.find("\n" + c.shown + "\t3 bytes\t"), std::string::npos) << c.shown << "\n"
                                                                                  << list.out;
    }
    // Nothing reaches the terminal raw but the tabs and line feeds of the listing itself.
    for (char ch : list.out) {
      // Where char is signed, the bytes of the UTF-8 name would be negative and fail the range
      // test without this cast.
      const auto byte = static_cast<unsigned char>(ch);
      EXPECT_TRUE(byte == '\t' || byte == '\n' || (byte >= 0x20 && byte != 0x7f))
          << "raw byte " << static_cast<int>(byte);
    }
    // 7 entries and the header make 8 lines; a line feed let through from a name would make 9.
    const size_t lines = static_cast<size_t>(std::count(list.out.begin(), list.out.end(), '\n'));
    EXPECT_EQ(lines, std::size(cases) + 1);  // the header, then one line per entry
  }
}

}  // namespace
}  // namespace pelmora
