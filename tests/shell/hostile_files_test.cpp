// Damaged and hostile files of every kind the game reads, dropped into its folder: the asset
// archive and the waves in it, a theme, a records file, the settings, a back wall and a piece
// of music, and folders, FIFOs and devices under their names. Each row names the lines the game
// must write (on stderr, and in the layer's log where a layer writes them), whether it still goes
// from the title into play, and that the records and settings already on disk are not touched by
// reading bad data.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "archive/stream.h"
#include "archive/vxarc.h"
#include "flow/records.h"
#include "flow/stage_set_format.h"
#include "flow_rig.h"
#include "shell/game_settings.h"
#include "sound/murio_wave.h"

namespace pelmora::testing {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

// Where a line goes: only stderr (the game's own lines), or also a layer's log.
enum class Log { None, Vexa, Murio };

struct Line {
  Log log;
  std::string text;  // "{dir}" stands for the game folder, "{size}" for the damaged file's size
};

class HostileFilesTest;

struct HostileCase {
  const char* name;
  std::function<void(HostileFilesTest&)> damage;
  std::vector<Line> lines;
  bool intoPlay = true;  // a normal game of the first theme listed starts and plays
  const char* settings = "[Audio]\nEnableSE=1\n";  // the settings file the game starts with
  bool ends = false;  // the last line ends the program, as a fault of the layer does
  std::function<void(FlowForm&)> check = {};  // what the game made of the file, if it went on
};

class HostileFilesTest : public FlowRig, public ::testing::WithParamInterface<HostileCase> {
 public:
  void SetUp() override {
    FlowRig::SetUp();
    ResetSettingsNotices();  // each row is a run of its own
  }
  const fs::path& Dir() const { return dir_; }
  // The asset archive's entries, as the test folder has them.
  std::vector<vxa::ArchiveInput> AssetEntries() {
    std::unique_ptr<FileStream> file = FileStream::Open((dir_ / "Pelmora.vxa").string());
    EXPECT_TRUE(file);
    const ArchiveDirectory directory = ReadArchiveDirectory(*file);
    std::vector<vxa::ArchiveInput> entries;
    for (const ArchiveEntry& entry : directory.Entries) {
      file->Seek(0);
      entries.push_back({entry.Id, ReadEntryFromStream(*file, entry.Id)->Bytes()});
    }
    return entries;
  }
  Bytes& Entry(std::vector<vxa::ArchiveInput>& entries, const std::string& id) {
    for (auto& e : entries)
      if (e.id == id) return e.bytes;
    ADD_FAILURE() << "no entry " << id;
    return entries.front().bytes;
  }
  void Drop(const fs::path& relative, const Bytes& bytes) {
    WriteTestFile(dir_ / relative, std::string(bytes.begin(), bytes.end()));
    droppedSize_ = bytes.size();
  }
  void Drop(const fs::path& relative, const std::string& bytes) {
    WriteTestFile(dir_ / relative, bytes);
    droppedSize_ = bytes.size();
  }
  void DropArchive(const std::vector<vxa::ArchiveInput>& entries) {
    Drop("Pelmora.vxa", vxa::BuildArchive(entries, /*packed=*/false));
  }
  // The stored archive with `edit` applied to its bytes.
  void DropEditedArchive(const std::function<void(Bytes&)>& edit) {
    Bytes bytes = vxa::BuildArchive(AssetEntries(), /*packed=*/false);
    edit(bytes);
    Drop("Pelmora.vxa", bytes);
  }
  // The offset field of the directory record of `id` in a built archive.
  static uint8_t* OffsetField(Bytes& archive, const std::string& id) {
    for (size_t at = kArchiveHeaderSize; at + kArchiveEntrySize <= archive.size();
         at += kArchiveEntrySize) {
      if (std::strcmp(reinterpret_cast<const char*>(&archive[at + 12]), id.c_str()) == 0)
        return &archive[at];
    }
    ADD_FAILURE() << "no record " << id;
    return archive.data();
  }
  static void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  }
  // The first theme of the test folder is bad; a good copy of it is listed after it.
  void DropTheme(const Bytes& bytes) {
    fs::copy_file(dir_ / "stage" / "quick.pth", dir_ / "stage" / "spare.pth");
    Drop("stage/quick.pth", bytes);
  }
  void DropStageSet(const std::string& entry, size_t size) {
    Bytes stageSet(size, 0);
    DropTheme(vxa::BuildArchive({{entry, stageSet}}, /*packed=*/true));
  }
  static Bytes WallPrefix(const HostileFilesTest& t, size_t n) {
    const std::string wall = ReadTestFile(t.Dir() / "wall" / "wall1.bmp");
    return Bytes(wall.begin(),
                 wall.begin() + static_cast<std::ptrdiff_t>(std::min(n, wall.size())));
  }
  std::string WallFile() const { return ReadTestFile(dir_ / "wall" / "wall1.bmp"); }

  // Puts what is no file in the place of `relative`: a folder, a FIFO or a link to a device.
  enum class NoFile { Folder, Fifo, DevZero, DevNull };
  void Replace(const fs::path& relative, NoFile what) {
    const fs::path path = dir_ / relative;
    fs::remove(path);
    switch (what) {
      case NoFile::Folder:
        fs::create_directory(path);
        break;
      case NoFile::Fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
        break;
      case NoFile::DevZero:
        fs::create_symlink("/dev/zero", path);
        break;
      case NoFile::DevNull:
        fs::create_symlink("/dev/null", path);
        break;
    }
  }
  // The first theme of the test folder is replaced by what is no file; a good copy of it is
  // listed after it.
  void ReplaceTheme(NoFile what) {
    fs::copy_file(dir_ / "stage" / "quick.pth", dir_ / "stage" / "spare.pth");
    Replace("stage/quick.pth", what);
  }
  // The test theme's stage set in a stored archive whose directory says `claim` bytes for it
  // (the packed size too, packed), in a file that says it is that long: a hole on disk.
  void DropHugeClaimTheme(bool packed, int64_t claim) {
    std::unique_ptr<MemoryStream> stageSet =
        ReadArchiveEntry((dir_ / "stage" / "quick.pth").string(), kStageSetEntry);
    Bytes archive = vxa::BuildArchive({{kStageSetEntry, stageSet->Bytes()}}, packed);
    PutLe32(&archive[kArchiveHeaderSize + 8], static_cast<uint32_t>(claim));
    if (packed) PutLe32(&archive[kArchiveHeaderSize + 4], static_cast<uint32_t>(claim));
    DropTheme(archive);
    ASSERT_EQ(::truncate((dir_ / "stage" / "quick.pth").c_str(), claim + 4096), 0);
  }
  // The stored asset archive with `id`'s size claimed as two gigabytes, in a file that says it
  // holds them.
  void DropHugeClaimInArchive(const std::string& id) {
    DropEditedArchive([&id](Bytes& b) { PutLe32(OffsetField(b, id) + 8, 2'000'000'000); });
    ASSERT_EQ(::truncate((dir_ / "Pelmora.vxa").c_str(), 2'000'000'000 + (int64_t{1} << 20)), 0);
  }
  // A file's bytes; for what is no file, what it is (never read: a FIFO would wait).
  std::string Contents(const fs::path& path) {
    std::error_code error;
    if (fs::is_regular_file(path, error)) return ReadFile(path);
    if (fs::is_directory(path, error)) return "(a folder)";
    if (fs::is_fifo(path, error)) return "(a FIFO)";
    return fs::is_symlink(fs::symlink_status(path, error)) ? "(a link)" : "(nothing)";
  }

  std::string Expand(std::string text) const {
    const auto replace = [&text](const std::string& from, const std::string& to) {
      for (size_t at = text.find(from); at != std::string::npos;
           at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    };
    replace("{dir}", dir_.string() + "/");
    replace("{size}", std::to_string(droppedSize_));
    replace("{size-10}", std::to_string(droppedSize_ - 10));
    return text;
  }

  // The records of the test theme with a mark of our own, as the game would have written
  // them, and settings a player left.
  void PrepareRecordsAndSettings(const char* settings) {
    RecordsImage image = InitialRecordsImage();
    SetRecordName(image.NormalTable[0].Name, "KEEPME");
    image.NormalTable[0].Score = 4242;
    SaveRecords(dir_.string() + "/", "quick", image);
    WriteSettings(settings);
  }

  size_t droppedSize_ = 0;
};

const Bytes kGarbage = [] {
  Bytes b;
  for (int i = 0; i < 4096; ++i) b.push_back(static_cast<uint8_t>((i * 151 + 7) ^ (i >> 3)));
  return b;
}();

const HostileCase kCases[] = {
    // The asset archive. The sprite sheet's line comes first (it is loaded before the
    // effects); an archive that cannot be read at all is said once for the effects.
    {"ArchiveMissing",
     [](HostileFilesTest& t) { fs::remove(t.Dir() / "Pelmora.vxa"); },
     {{Log::Vexa,
       "アーカイブからのビットマップの読み取りに失敗しました: cannot open file "
       "'Pelmora.vxa': No such file or directory"},
      {Log::Murio,
       "アーカイブファイル Pelmora.vxa からの choicev.wav のオープンに失敗しました: "
       "cannot open file 'Pelmora.vxa': No such file or directory"}}},
    {"ArchiveCutInsideItsHeader",
     [](HostileFilesTest& t) { t.DropEditedArchive([](Bytes& b) { b.resize(200); }); },
     {{Log::Vexa,
       "アーカイブからのビットマップの読み取りに失敗しました: archive header is cut "
       "short: 200 of 256 bytes"},
      {Log::Murio,
       "アーカイブファイル Pelmora.vxa からの choicev.wav のオープンに失敗しました: "
       "archive header is cut short: 200 of 256 bytes"}}},
    {"ArchiveCutInsideItsDirectory",
     [](HostileFilesTest& t) { t.DropEditedArchive([](Bytes& b) { b.resize(1000); }); },
     {{Log::Vexa,
       "アーカイブからのビットマップの読み取りに失敗しました: archive directory of 12 "
       "entries (3216 bytes) runs past the end of the file"},
      {Log::Murio,
       "アーカイブファイル Pelmora.vxa からの choicev.wav のオープンに失敗しました: "
       "archive directory of 12 entries (3216 bytes) runs past the end of the file"}}},
    {"ArchiveWithBadMagic",
     [](HostileFilesTest& t) {
       t.DropEditedArchive([](Bytes& b) { std::memcpy(&b[4], "VXA9", 4); });
     },
     {{Log::Vexa,
       "アーカイブからのビットマップの読み取りに失敗しました: Vexa "
       "Archiveの扱えるデータではありません"},
      {Log::Murio,
       "アーカイブファイル Pelmora.vxa からの choicev.wav のオープンに失敗しました: "
       "Vexa Archiveの扱えるデータではありません"}}},
    {"SpriteEntryPointingOutsideTheFile",
     [](HostileFilesTest& t) {
       t.DropEditedArchive([](Bytes& b) {
         HostileFilesTest::PutLe32(HostileFilesTest::OffsetField(b, "pelmoranf.bmp"), 0x7FFF0000);
       });
     },
     {{Log::Vexa,
       "アーカイブからのビットマップの読み取りに失敗しました: archive entry "
       "'pelmoranf.bmp': data offset 2147418112 lies outside the file of {size} "
       "bytes"}}},
    {"SoundEntryRunningPastTheEnd",
     [](HostileFilesTest& t) {
       t.DropEditedArchive([](Bytes& b) {
         HostileFilesTest::PutLe32(HostileFilesTest::OffsetField(b, "backv.wav"),
                                   uint32_t(b.size() - 10));
       });
     },
     {{Log::Murio,
       "アーカイブファイル Pelmora.vxa からの backv.wav のオープンに失敗しました: "
       "archive entry 'backv.wav': 10630 bytes from offset {size-10} run past the "
       "end of the file of {size} bytes"}}},
    // Entries that claim two gigabytes in an archive made that long by a hole: refused unread,
    // each by the bound its reader has.
    {"SpriteEntryClaimingTwoGigabytes",
     [](HostileFilesTest& t) { t.DropHugeClaimInArchive("pelmoranf.bmp"); },
     {{Log::Vexa,
       "アーカイブからのビットマップの読み取りに失敗しました: archive entry "
       "'pelmoranf.bmp': unpacked size 2000000000 exceeds the limit of 16777216 bytes"}}},
    {"SoundEntryClaimingTwoGigabytes",
     [](HostileFilesTest& t) { t.DropHugeClaimInArchive("backv.wav"); },
     {{Log::Murio,
       "アーカイブファイル Pelmora.vxa からの backv.wav のオープンに失敗しました: "
       "archive entry 'backv.wav': unpacked size 2000000000 exceeds the limit of 4194304 "
       "bytes"}}},
    {"SpriteEntryMissing",
     [](HostileFilesTest& t) {
       auto entries = t.AssetEntries();
       entries.erase(entries.begin());  // pelmoranf.bmp
       t.DropArchive(entries);
     },
     {{Log::Vexa,
       "アーカイブからのビットマップの読み取りに失敗しました: "
       "アーカイブ内には指定されたID 'pelmoranf.bmp' を持つデータが見つかりません"}}},
    {"SoundEntriesMissing",
     [](HostileFilesTest& t) {
       auto entries = t.AssetEntries();
       entries.erase(std::remove_if(entries.begin(), entries.end(),
                                    [](const vxa::ArchiveInput& e) {
                                      return e.id == "choicev.wav" || e.id == "stclearv.wav";
                                    }),
                     entries.end());
       t.DropArchive(entries);
     },
     {{Log::Murio,
       "アーカイブファイル Pelmora.vxa からの choicev.wav のオープンに失敗しました: "
       "アーカイブ内には指定されたID 'choicev.wav' を持つデータが見つかりません"},
      {Log::Murio,
       "アーカイブファイル Pelmora.vxa からの stclearv.wav のオープンに失敗しました: "
       "アーカイブ内には指定されたID 'stclearv.wav' を持つデータが見つかりません"}}},
    {"WaveWithBadFmt",
     [](HostileFilesTest& t) {
       auto entries = t.AssetEntries();
       Bytes& wave = t.Entry(entries, "enterv.wav");
       const std::string text(wave.begin(), wave.end());
       HostileFilesTest::PutLe32(&wave[text.find("fmt ") + 4],
                                 0x7FFFFFF0);  // a size far past the end
       t.DropArchive(entries);
     },
     {{Log::Murio, "Pelmora.vxa:enterv.wavのfmtチャンクが不正です"}}},
    {"WaveWithItsDataCut",
     [](HostileFilesTest& t) {
       auto entries = t.AssetEntries();
       Bytes& wave = t.Entry(entries, "enterv.wav");
       const std::string text(wave.begin(), wave.end());
       wave.resize(text.find("data") + 8 + 101);  // 101 bytes of samples: an odd frame cut off
       t.DropArchive(entries);
     },
     {},
     true,
     "[Audio]\nEnableSE=1\n",
     false,
     [](FlowForm& form) {
       // The whole frames that are there, and the effect plays.
       const auto& enter = form.SoundEffects[seEnter];
       ASSERT_TRUE(enter && enter->Buffer);
       EXPECT_EQ(enter->DataSize % enter->Format.blockAlign, 0u);
       EXPECT_LE(enter->DataSize, 101u);
       EXPECT_GT(enter->DataSize, 0u);
     }},
    // A theme: left out with one line; the other theme is played.
    {"ThemeCutShort",
     [](HostileFilesTest& t) {
       const std::string theme = ReadTestFile(t.Dir() / "stage" / "quick.pth");
       t.DropTheme(Bytes(theme.begin(), theme.begin() + 300));
     },
     {{Log::None,
       "theme file '{dir}stage/quick.pth': archive directory of 1 entries (268 "
       "bytes) runs past the end of the file; the theme is left out"}}},
    {"ThemeWithTheWrongEntry",
     [](HostileFilesTest& t) { t.DropStageSet("stages.bin", kStageSetSize); },
     {{Log::None,
       "theme file '{dir}stage/quick.pth': "
       "アーカイブ内には指定されたID 'pelmorastg.pss' を持つデータが見つかりません; "
       "the theme is left out"}}},
    {"ThemeWithAShortStageSet",
     [](HostileFilesTest& t) { t.DropStageSet(kStageSetEntry, 3000); },
     {{Log::None,
       "theme file '{dir}stage/quick.pth': the stage set pelmorastg.pss is 3000 "
       "bytes; it must be 3132; the theme is left out"}}},
    {"ThemeThatIsGarbage",
     [](HostileFilesTest& t) { t.DropTheme(kGarbage); },
     {{Log::None,
       "theme file '{dir}stage/quick.pth': Vexa "
       "Archiveの扱えるデータではありません; the theme is left out"}}},
    // Themes that claim gigabytes in a sparse file of that size: read for their 3132 bytes and
    // played, or left out with a line; either way start-up stays small (no allocation may
    // exceed 1 GiB in the test programs).
    {"ThemeWhoseStageSetClaimsTwoGigabytes",
     [](HostileFilesTest& t) { t.DropHugeClaimTheme(/*packed=*/false, 2'000'000'000); },
     {}},
    {"ThemeWhosePackedDataClaimsTwoGigabytes",
     [](HostileFilesTest& t) { t.DropHugeClaimTheme(/*packed=*/true, 2'000'000'000); },
     {{Log::None,
       "theme file '{dir}stage/quick.pth': archive entry 'pelmorastg.pss': packed size "
       "2000000000 exceeds the limit of 18874368 bytes; the theme is left out"}}},
    // What is no theme file under a theme's name: left out with one line, never waited on.
    {"ThemeThatIsAFifo",
     [](HostileFilesTest& t) { t.ReplaceTheme(HostileFilesTest::NoFile::Fifo); },
     {{Log::None,
       "theme file '{dir}stage/quick.pth': a FIFO, not a regular file; the theme is left out"}}},
    {"ThemeThatIsAFolder",
     [](HostileFilesTest& t) { t.ReplaceTheme(HostileFilesTest::NoFile::Folder); },
     {{Log::None,
       "theme file '{dir}stage/quick.pth': a folder, not a regular file; the theme is left "
       "out"}}},
    {"ThemeLinkedToDevZero",
     [](HostileFilesTest& t) { t.ReplaceTheme(HostileFilesTest::NoFile::DevZero); },
     {{Log::None,
       "theme file '{dir}stage/quick.pth': a device, not a regular file; the theme is left "
       "out"}}},
    // A records file: the defaults in memory, the file left as it is, nothing said.
    {"RecordsCutShort",
     [](HostileFilesTest& t) { t.Drop("record/quick.urd", std::string(100, 'x')); },
     {},
     true,
     "[Audio]\nEnableSE=1\n",
     false,
     [](FlowForm& form) {
       EXPECT_EQ(RecordNameText(form.Records.NormalTable[0].Name), "AAAAAAAA");
     }},
    {"RecordsWithATamperedScore",
     [](HostileFilesTest& t) {
       std::string records = ReadTestFile(t.Dir() / "record" / "quick.urd");
       records[28 + 12] ^= 0x40;  // the best game's score
       t.Drop("record/quick.urd", records);
     },
     {},
     true,
     "[Audio]\nEnableSE=1\n",
     false,
     [](FlowForm& form) {
       EXPECT_EQ(RecordNameText(form.Records.NormalTable[0].Name), "AAAAAAAA");
     }},
    {"RecordsHuge",
     [](HostileFilesTest& t) {
       t.Drop("record/quick.urd",
              ReadTestFile(t.Dir() / "record" / "quick.urd") + std::string(8 << 20, '\xFF'));
     },
     {},
     true,
     "[Audio]\nEnableSE=1\n",
     false,
     [](FlowForm& form) {
       EXPECT_EQ(RecordNameText(form.Records.NormalTable[0].Name), "KEEPME");
       EXPECT_EQ(form.Records.NormalTable[0].Score, 4242);
     }},
    // The settings file.
    {"SettingsThatAreGarbage",
     [](HostileFilesTest& t) { t.Drop("pelmora.ini", kGarbage); },
     {},
     true,
     "[Audio]\nEnableSE=1\n",
     false,
     [](FlowForm& form) { EXPECT_EQ(form.Settings.Slider, 50); }},
    {"SettingsWithAByteOrderMark",
     [](HostileFilesTest& t) {
       t.Drop("pelmora.ini", "\xEF\xBB\xBF[Graphic]\r\nShadow=0\r\nBackWall=0\r\n");
     },
     {},
     true,
     "[Audio]\nEnableSE=1\n",
     false,
     [](FlowForm& form) {
       // The mark hides nothing: the first section is read.
       EXPECT_FALSE(form.Settings.Shadow);
       EXPECT_EQ(form.Settings.BackWall, 0);
     }},
    {"SettingsWithHugeValues",
     [](HostileFilesTest& t) {
       t.Drop("pelmora.ini",
              "[Audio]\nChannel=99999999999\nVolume=2147483647\nPan=-2147483648\n"
              "[Other]\nFrameRoop=-2147483648\nRed=2147483647\n"
              "[Graphic]\nDrawNum=2147483647\nBackWall=2147483647\nVisualEffect=-2147483648\n"
              "[Control]\nBallSpeed=2147483647\nSlider=2147483647\nFriction=-2147483648\n");
     },
     {},
     true,
     "[Audio]\nEnableSE=1\n",
     false,
     [](FlowForm& form) {
       const GameSettings& s = form.Settings;
       EXPECT_EQ(s.Channel, 8);  // beyond 32 bits: the default
       EXPECT_EQ(s.Volume, 5);
       EXPECT_EQ(s.Pan, 0);
       EXPECT_EQ(s.FrameRoop, 1);
       EXPECT_EQ(s.DrawNum, 191);
       EXPECT_EQ(s.BallSpeed, 350);
       EXPECT_EQ(s.Slider, 300);
       EXPECT_EQ(s.Friction, 5);
       EXPECT_EQ(s.Red, 2147483647);  // as read; only the back colour takes it modulo 256
     }},
    {"SettingsWithVeryLongLines",
     [](HostileFilesTest& t) {
       t.Drop("pelmora.ini", "[Game]\nNameEntry=" + std::string(300000, 'N') + "\n" +
                                 std::string(300000, '[') + "\n" + std::string(200000, '=') +
                                 "\n[Audio]\nEnableSE=1\n");
     },
     {},
     true,
     "[Audio]\nEnableSE=1\n",
     false,
     [](FlowForm& form) { EXPECT_EQ(form.Settings.NameEntry, "NNNNNNNN"); }},
    {"SettingsFileTooLarge",
     [](HostileFilesTest& t) {
       t.Drop("pelmora.ini", "[Graphic]\nShadow=0\n" + std::string(2 << 20, '\n'));
     },
     {{Log::None,
       "settings: \"{dir}pelmora.ini\" is larger than 1048576 bytes, too large "
       "for a settings file; using the defaults"}},
     true,
     "[Audio]\nEnableSE=1\n",
     false,
     [](FlowForm& form) { EXPECT_TRUE(form.Settings.Shadow); }},
    {"RecordsThatAreAFifo",
     [](HostileFilesTest& t) { t.Replace("record/quick.urd", HostileFilesTest::NoFile::Fifo); },
     {{Log::None,
       "records file \"{dir}record/quick.urd\": a FIFO, not a regular file; the defaults are "
       "used"}},
     true,
     "[Audio]\nEnableSE=1\n",
     false,
     [](FlowForm& form) {
       EXPECT_EQ(RecordNameText(form.Records.NormalTable[0].Name), "AAAAAAAA");
     }},
    {"RecordsThatAreAFolder",
     [](HostileFilesTest& t) { t.Replace("record/quick.urd", HostileFilesTest::NoFile::Folder); },
     {{Log::None,
       "records file \"{dir}record/quick.urd\": a folder, not a regular file; the defaults are "
       "used"}}},
    // Settings that are no file: the defaults, one line, and never written over.
    {"SettingsThatAreAFifo",
     [](HostileFilesTest& t) { t.Replace("pelmora.ini", HostileFilesTest::NoFile::Fifo); },
     {{Log::None,
       "settings: \"{dir}pelmora.ini\" is a FIFO, not a regular file; using the defaults"}},
     true,
     "[Control]\nSlider=200\n",
     false,
     [](FlowForm& form) { EXPECT_EQ(form.Settings.Slider, 50); }},
    {"SettingsLinkedToDevNull",
     [](HostileFilesTest& t) { t.Replace("pelmora.ini", HostileFilesTest::NoFile::DevNull); },
     {{Log::None,
       "settings: \"{dir}pelmora.ini\" is a device, not a regular file; using the defaults"}}},
    {"SettingsThatAreAFolder",
     [](HostileFilesTest& t) { t.Replace("pelmora.ini", HostileFilesTest::NoFile::Folder); },
     {{Log::None,
       "settings: \"{dir}pelmora.ini\" is a folder, not a regular file; using the defaults"}}},
    // A back wall, loaded as the stage starts.
    {"WallThatIsNotABitmap",
     [](HostileFilesTest& t) {
       Bytes wall = HostileFilesTest::WallPrefix(t, 1 << 20);
       wall[0] = 'X';
       t.Drop("wall/wall1.bmp", wall);
     },
     {{Log::Vexa, "不正なBMPファイルです"}},
     true,
     "[Audio]\nEnableSE=1\n[Graphic]\nBackWall=2\n"},
    {"WallCutInsideItsHeader",
     [](HostileFilesTest& t) { t.Drop("wall/wall1.bmp", HostileFilesTest::WallPrefix(t, 30)); },
     {{Log::Vexa, "LoadBMP中に、読み込みエラーが発生しました"}},
     true,
     "[Audio]\nEnableSE=1\n[Graphic]\nBackWall=2\n"},
    // Two and sixteen colours are pictures like any other; a bit count no picture program
    // writes is said and the wall stays plain, where the sprite sheet's ends the game.
    {"WallOf1Bit",
     [](HostileFilesTest& t) {
       Bytes wall = HostileFilesTest::WallPrefix(t, 1 << 20);
       wall[28] = 1;  // bits per pixel
       wall[29] = 0;
       t.Drop("wall/wall1.bmp", wall);
     },
     {},
     true,
     "[Audio]\nEnableSE=1\n[Graphic]\nBackWall=2\n"},
    {"WallOf2Bits",
     [](HostileFilesTest& t) {
       Bytes wall = HostileFilesTest::WallPrefix(t, 1 << 20);
       wall[28] = 2;
       wall[29] = 0;
       t.Drop("wall/wall1.bmp", wall);
     },
     {{Log::Vexa, "{dir}wall/wall1.bmpは、色数が2ビットのビットマップなので、読み込めません"}},
     true,
     "[Audio]\nEnableSE=1\n[Graphic]\nBackWall=2\n"},
    {"SpriteSheetOf2Bits",
     [](HostileFilesTest& t) {
       auto entries = t.AssetEntries();
       t.Entry(entries, "pelmoranf.bmp")[28] = 2;
       t.DropArchive(entries);
     },
     {{Log::Vexa,
       "色数が8ビット～32ビットの範囲のビットマップを、LoadBMPには指定してください"
       "(Error Code(1))"}},
     false,
     "[Audio]\nEnableSE=1\n",
     true},
    {"WallThatIsAFifo",
     [](HostileFilesTest& t) { t.Replace("wall/wall1.bmp", HostileFilesTest::NoFile::Fifo); },
     {{Log::None,
       "wall picture '{dir}wall/wall1.bmp': a FIFO, not a regular file; the wall stays plain"}},
     true,
     "[Audio]\nEnableSE=1\n[Graphic]\nBackWall=2\n"},
    {"WallThatIsAFolder",
     [](HostileFilesTest& t) { t.Replace("wall/wall1.bmp", HostileFilesTest::NoFile::Folder); },
     {{Log::None,
       "wall picture '{dir}wall/wall1.bmp': a folder, not a regular file; the wall stays "
       "plain"}},
     true,
     "[Audio]\nEnableSE=1\n[Graphic]\nBackWall=2\n"},
    // Music: one line for the file, however often it is asked for.
    {"MusicThatIsGarbage",
     [](HostileFilesTest& t) { t.Drop("midi/game1.mid", kGarbage); },
     {{Log::None,
       "no music from {dir}midi/game1.mid: {dir}midi/game1.mid: not a Standard MIDI File"}},
     true,
     "[Audio]\nEnableSE=1\nBGM=1\n"},
    {"MusicThatIsAFifo",
     [](HostileFilesTest& t) { t.Replace("midi/game1.mid", HostileFilesTest::NoFile::Fifo); },
     {{Log::None,
       "no music from {dir}midi/game1.mid: {dir}midi/game1.mid: a FIFO, not a regular file"}},
     true,
     "[Audio]\nEnableSE=1\nBGM=1\n"},
    {"MusicLinkedToDevZero",
     [](HostileFilesTest& t) { t.Replace("midi/game1.mid", HostileFilesTest::NoFile::DevZero); },
     {{Log::None,
       "no music from {dir}midi/game1.mid: {dir}midi/game1.mid: a device, not a regular file"}},
     true,
     "[Audio]\nEnableSE=1\nBGM=1\n"},
    // The asset archive as no file: the sprite sheet's line and the effects' one line.
    {"ArchiveThatIsAFifo",
     [](HostileFilesTest& t) { t.Replace("Pelmora.vxa", HostileFilesTest::NoFile::Fifo); },
     {{Log::Vexa,
       "アーカイブからのビットマップの読み取りに失敗しました: cannot open file "
       "'Pelmora.vxa': a FIFO, not a regular file"},
      {Log::Murio,
       "アーカイブファイル Pelmora.vxa からの choicev.wav のオープンに失敗しました: "
       "cannot open file 'Pelmora.vxa': a FIFO, not a regular file"}}},
    {"ArchiveLinkedToDevZero",
     [](HostileFilesTest& t) { t.Replace("Pelmora.vxa", HostileFilesTest::NoFile::DevZero); },
     {{Log::Vexa,
       "アーカイブからのビットマップの読み取りに失敗しました: cannot open file "
       "'Pelmora.vxa': a device, not a regular file"},
      {Log::Murio,
       "アーカイブファイル Pelmora.vxa からの choicev.wav のオープンに失敗しました: "
       "cannot open file 'Pelmora.vxa': a device, not a regular file"}}},
};

TEST_P(HostileFilesTest, SaysWhatIsWrongGoesOnAndKeepsThePlayersFiles) {
  const HostileCase& c = GetParam();
  PrepareRecordsAndSettings(c.settings);
  c.damage(*this);
  const std::string records = Contents(dir_ / "record" / "quick.urd");
  const std::string settings = Contents(dir_ / "pelmora.ini");
  // A reader that waits on a FIFO would hang the test program; the alarm ends it instead.
  ::alarm(60);

  FlowForm* started = nullptr;
  const auto play = [&] {
    FlowForm& form = app_->CreateForm<FlowForm>(video_, audio_);
    started = &form;
    Frames(3);
    EXPECT_EQ(form.Frame.ScreenState, ScreenTitle);
    if (c.intoPlay) {
      Click(120, 114);  // "Normal Game"
      Click(120, 60);   // the first theme listed
      EXPECT_EQ(form.Frame.ScreenState, ScreenStageStart);
      Serve(form);
      Frames(30);
      EXPECT_EQ(form.Frame.ScreenState, ScreenPlay);
    }
    EXPECT_FALSE(app_->Terminated());
  };
  std::string err;
  if (c.ends) {
    EXPECT_EXIT(play(), ::testing::ExitedWithCode(0), "");
  } else {
    ::testing::internal::CaptureStderr();
    play();
    err = ::testing::internal::GetCapturedStderr();
  }

  std::string expectedErr, vexa, murio;
  uint32_t vexaLines = 0, murioLines = 0;
  for (const Line& line : c.lines) {
    const std::string text = Expand(line.text);
    switch (line.log) {
      case Log::None:
        expectedErr += "pelmora: " + text + "\n";
        break;
      case Log::Vexa:
        expectedErr += "pelmora: " + platform::DebugLog::FormatLine(++vexaLines, text) + "\n";
        vexa += platform::DebugLog::FormatLine(vexaLines, text) + "\r\n";
        break;
      case Log::Murio:
        expectedErr += "pelmora: " + platform::DebugLog::FormatLine(++murioLines, text) + "\n";
        murio += platform::DebugLog::FormatLine(murioLines, text) + "\r\n";
        break;
    }
  }
  if (!c.ends) {
    EXPECT_EQ(err, expectedErr);
  }
  EXPECT_EQ(ReadFile(dir_ / "vexa.debug"), vexa);
  EXPECT_EQ(ReadFile(dir_ / "murio.debug"), murio);
  if (c.check && started) c.check(*started);
  ::alarm(0);
  // Reading bad data wrote nothing over what the player has.
  EXPECT_EQ(Contents(dir_ / "record" / "quick.urd"), records);
  EXPECT_EQ(Contents(dir_ / "pelmora.ini"), settings);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFilesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pelmora::testing
