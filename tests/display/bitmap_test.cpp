// Bitmap files: placement, conversion from every file depth, damaged files, saving, and the
// keeper's reload of the remembered picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "archive/archive_writer.h"
#include "archive/stream.h"
#include "display/vexa_surface.h"
#include "display_rig.h"

namespace pelmora::display::testing {
namespace {

using video::Rect;

// Appends the low bytes of value, lowest first, as BMP fields are stored: Put(out, 24, 2) adds 18
// 00 in hex. The shift is 8 * i on a 32-bit value, so bytes must not exceed 4.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A bottom-up BMP: pixel(x, y) gives the stored bytes of picture pixel (x, y), y counted from
// the top. 8-bit files carry `table` (blue, green, red, 0 per entry).
std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, int bits,
                             const std::function<uint32_t(int, int)>& pixel,
                             const std::vector<uint8_t>& table = std::vector<uint8_t>(1024, 0)) {
  const int bpp = bits / 8;
  // BMP rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits take 9 bytes and become 12,
  // while 3 pixels at 8 bits become 4.
  const int rowBytes = (width * bpp + 3) & ~3;
  // Pixels start after the 14-byte file header and the 40-byte info header; 8-bit files put 1024
  // bytes of colour table in between, which gives 1078.
  const uint32_t offBits = bits == 8 ? 1078 : 54;
  std::vector<uint8_t> out{'B', 'M'};
  Put(out, offBits + rowBytes * height, 4);
  Put(out, 0, 4);
  Put(out, offBits, 4);
  Put(out, 40, 4);
  Put(out, width, 4);
  Put(out, height, 4);
  Put(out, 1, 2);
  Put(out, bits, 2);
  // The rest of the info header stays zero. Compression 0 means plain rows, and a used-colour
  // count of 0 means the full 256 entries in an 8-bit file.
  for (int i = 0; i < 6; ++i) Put(out, 0, 4);
  if (bits == 8) out.insert(out.end(), table.begin(), table.end());
  // A positive height in the header promises the bottom row first, so y runs downwards while
  // pixel() still receives it counted from the top.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) Put(out, pixel(x, y), bpp);
    for (int pad = width * bpp; pad < rowBytes; ++pad) out.push_back(0);
  }
  return out;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // loader can open the file straight away.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  const std::string s = ReadFile(path);
  return {s.begin(), s.end()};
}

// Overwrites four bytes in place to falsify a header field. The vector must already reach at + 4,
// because the index is not checked. The tests use 10 for the pixel offset, 18 for the width and 22
// for the height.
void SetLe(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  // at() throws on a file shorter than expected, so a truncated save fails its test instead of
  // reading past the vector.
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(b.at(at + i)) << (8 * i);
  return v;
}

class BitmapTest : public DisplayTest {
 protected:
  // FullScreen runs only while there is no form, so a test can ask for several surfaces. The
  // default fill 0x0841 is red 1, green 2, blue 1, which differs from the black, white and pure
  // colours the pictures draw.
  std::unique_ptr<TVexaSurface> Surface(int32_t w, int32_t h, uint32_t fill = 0x0841) {
    if (!form) FullScreen();
    auto s = TVexaSurface::CreateInSystemMemory(Vexa(), w, h, 0);
    s->Fill(Rect{0, 0, w, h}, fill);
    return s;
  }
  void Load(TVexaGenSurface& s, const std::vector<uint8_t>& bytes) {
    MemoryStream stream(bytes);
    s.LoadBMP(stream);
  }
};

// 16-bit files carry the picture row in red and blue (row = red * 32 + blue), which the
// conversion keeps exactly in 5-6-5.
uint32_t RowPixel(int, int y) {
  // Row 100 is 3 * 32 + 4, so it is stored as red 3 and blue 4, with green left at 0. Five bits
  // each for red and blue limit this to rows 0 to 1023.
  return static_cast<uint32_t>((y >> 5) << 10 | (y & 31));
}
// Undoes RowPixel after conversion: red has moved from bit 10 to bit 11, blue has stayed. Green is
// ignored, so the fill 0x0841 would read as row 33; untouched rows must be compared as raw pixels.
int RowOf(uint32_t pixel) {
  return static_cast<int>((pixel >> 11) * 32 + (pixel & 31));
}

struct PlacementCase {
  int32_t width, height;
};

// GoogleTest finds this by argument type and prints the size in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << c.width << "x" << c.height;
}

class PlacementTest : public BitmapTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, PictureSitsAtTheBottomLeft) {
  const PlacementCase& c = GetParam();
  const uint32_t untouched = 0x0841;
  auto wall = Surface(192, 224, untouched);
  Load(*wall, MakeBmp(c.width, c.height, 16, RowPixel));
  EXPECT_EQ(Log(), "");
  // A picture 100 high gives 124, so rows 0 to 123 keep the fill. One 300 high gives -76: surface
  // row 0 shows picture row 76 and the bottom row 223 shows row 299, so the excess is cut from the
  // top.
  const int top = 224 - c.height;  // surface row of the picture's top row (may be negative)
  const int drawnWidth = std::min(c.width, 192);
  for (int y = 0; y < 224; ++y) {
    // Samples the last column the picture reaches. For the 250-wide picture that is column 191,
    // because the right side is clipped.
    const uint32_t inside = wall->GetPixel(drawnWidth - 1, y);
    if (y < top) {
      ASSERT_EQ(inside, untouched) << "row " << y;
    } else {
      ASSERT_EQ(RowOf(inside), y - top) << "row " << y;
    }
    EXPECT_EQ(wall->GetPixel(0, y), inside);
    // A picture as wide as the surface or wider leaves no column to its right, and reading column
    // 192 would fall outside the surface.
    if (drawnWidth < 192) {
      EXPECT_EQ(wall->GetPixel(drawnWidth, y), untouched);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PlacementTest,
                         ::testing::Values(PlacementCase{100, 100},  // lower and narrower
                                           PlacementCase{250, 300},  // taller and wider
                                           PlacementCase{192, 224}));

struct DepthCase {
  const char* what;
  int bits;
  // The number as stored lowest byte first: 0xFF8000 at 24 bits is red FF, green 80, blue 00. At 8
  // bits it is an index into the colour table.
  uint32_t filePixel;
  uint32_t want565;
};

void PrintTo(const DepthCase& c, std::ostream* os) {
  *os << c.what;
}

class DepthTest : public BitmapTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(DepthTest, EveryFileDepthConvertsToTheSurfaceFormat) {
  const DepthCase& c = GetParam();
  std::vector<uint8_t> table(1024, 0);
  // In 5-6-5 this entry loses its low bits: blue 0x40 becomes 8, green 0xFF becomes 63 and red
  // 0x10 becomes 2, which is the value the 8-bit case wants.
  table[4 * 7 + 0] = 0x40;  // entry 7: blue
  table[4 * 7 + 1] = 0xFF;  // green
  table[4 * 7 + 2] = 0x10;  // red
  auto s = Surface(4, 2);
  // Three pixels leave padding after each row at 8, 16 and 24 bits, so a loader that ignored it
  // would misread the second row. The checks below take opposite corners of the picture.
  Load(*s, MakeBmp(
               3, 2, c.bits, [&](int, int) { return c.filePixel; }, table));
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(s->GetPixel(0, 0), c.want565);
  EXPECT_EQ(s->GetPixel(2, 1), c.want565);
}

// The 16-bit and 32-bit cases set bits that must not show: 0x8000 and the top byte 0x80. Green 16
// of 31 widens to 32 of 63.
INSTANTIATE_TEST_SUITE_P(
    Files, DepthTest,
    ::testing::Values(DepthCase{"24-bit orange", 24, 0xFF8000, 31u << 11 | 32u << 5},
                      DepthCase{"8-bit through its colour table", 8, 7, 2u << 11 | 63u << 5 | 8u},
                      DepthCase{"16-bit read as 1-5-5-5", 16, 0x8000 | 31u << 10 | 16u << 5 | 1u,
                                31u << 11 | 32u << 5 | 1u},
                      DepthCase{"32-bit", 32, 0x80FF8040, 31u << 11 | 32u << 5 | 8u}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "24-bit orange"
      // becomes 24_bit_orange. The cast matters because isalnum is undefined for negative char
      // values.
      std::string name = info.param.what;
      for (char& ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST_F(BitmapTest, PaletteSurfacesTakeIndicesAsTheyAre) {
  // Both fakes are set to 8 bits before the form is made, and the surface is created directly
  // rather than through Surface(), which could call FullScreen.
  windows->SetDesktopBitDepth(8);
  video.SetDesktop(video::DisplayMode{640, 480, 8, 60});
  MakeForm();
  auto s = TVexaSurface::CreateInSystemMemory(Vexa(), 4, 2, 0);
  std::vector<uint8_t> table(1024, 0xFF);  // ignored
  // Each pixel is its own index, 10 * y + x, so the bottom-right one must arrive as 12. A table of
  // all 0xFF would give every pixel the same white if it were consulted.
  Load(*s, MakeBmp(
               3, 2, 8, [](int x, int y) { return 10 * y + x; }, table));
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(s->GetPixel(0, 0), 0u);
  EXPECT_EQ(s->GetPixel(2, 1), 12u);

  // A true-colour picture goes to the nearest palette entries, from the top-left.
  Vexa().PaletteEntries()[3] = video::PaletteEntry{250, 0, 0, 0};
  // The entries are close to the picture's colours but not equal, 250 against 255 and 240 against
  // 255, so an exact match would not find them.
  Vexa().PaletteEntries()[4] = video::PaletteEntry{0, 0, 240, 0};
  Load(*s, MakeBmp(2, 1, 24, [](int x, int) { return x == 0 ? 0xFF0000u : 0x0000FFu; }));
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(s->GetPixel(0, 0), 3u);
  EXPECT_EQ(s->GetPixel(1, 0), 4u);
  EXPECT_EQ(s->GetPixel(0, 1), 10u);  // below the picture: as it was

  // One the system could not read (rows missing; the sizes multiply past 64 bits).
  std::vector<uint8_t> bad = MakeBmp(2, 1, 24, [](int, int) { return 0u; });
  // At 3 bytes a pixel these sizes come to about 1.4e19 bytes, beyond a signed 64-bit number, so a
  // size check done by plain multiplication could be fooled.
  SetLe(bad, 18, 0x7FFFFFFF);
  SetLe(bad, 22, 0x7FFFFFFF);
  Load(*s, bad);
  EXPECT_EQ(Log(), "debug#00001 ... 不正なビットマップです\r\n");
  EXPECT_EQ(s->GetPixel(0, 0), 3u);
}

TEST_F(BitmapTest, ZeroWidePicturesChangeNothing) {
  auto s = Surface(4, 4);
  Load(*s, MakeBmp(0, 4, 24, [](int, int) { return 0u; }));
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(s->GetPixel(0, 3), 0x0841u);
}

struct DamageCase {
  const char* what;
  // Edits a sound 4x4 24-bit file in place: 54 header bytes plus four rows of 12, 102 in all.
  std::function<void(std::vector<uint8_t>&)> damage;
  const char* line;
  int rowsDrawn;  // bottom rows of the 4x4 picture that still arrive
};

void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.what;
}

class DamageTest : public BitmapTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageTest, DamagedFilesWriteOneLineAndStayInsideTheirBuffers) {
  const DamageCase& c = GetParam();
  auto s = Surface(4, 4, 0x0841);
  std::vector<uint8_t> bytes = MakeBmp(4, 4, 24, [](int, int) { return 0xFFFFFFu; });
  c.damage(bytes);
  Load(*s, bytes);
  EXPECT_EQ(Log(), std::string("debug#00001 ... ") + c.line + "\r\n");
  for (int y = 0; y < 4; ++y) {
    // Rows are stored bottom first, so those read before the damage fill the surface from below:
    // with rowsDrawn 1 only y = 3 is white.
    EXPECT_EQ(s->GetPixel(1, y), y >= 4 - c.rowsDrawn ? 0xFFFFu : 0x0841u) << "row " << y;
  }
}

const char* const kRead = "LoadBMP中に、読み込みエラーが発生しました";

// In rows_cut_after_one the 20 bytes after the headers hold one full row of 12 and 8 bytes of the
// next; the partial row must not be drawn. The header cuts at 10 and 30 fall inside the file
// header and the info header.
INSTANTIATE_TEST_SUITE_P(
    Files, DamageTest,
    ::testing::Values(
        DamageCase{"not_BM", [](auto& b) { b[1] = 'X'; }, "不正なBMPファイルです", 0},
        DamageCase{"file_header_cut", [](auto& b) { b.resize(10); },
                   "ビットマップの読みこみ中に、エラーが発生しました", 0},
        DamageCase{"info_header_cut", [](auto& b) { b.resize(30); }, kRead, 0},
        DamageCase{"rows_cut_after_one", [](auto& b) { b.resize(54 + 20); }, kRead, 1},
        DamageCase{"rows_cut_after_two",
                   [](auto& b) {
                     // Growing to 1078 keeps the four white rows at 54 and pads with zeros; two
                     // more white rows follow and the offset points at them. A loader that skipped
                     // the offset and read on from the headers would draw four rows, not two.
                     b.resize(54 + 1024);
                     b.resize(1078 + 2 * 12, 0xFF);
                     SetLe(b, 10, 1078);
                   },
                   kRead, 2},
        DamageCase{"offset_past_the_end", [](auto& b) { SetLe(b, 10, 0xFFFFFF00u); }, kRead, 0},
        // No file could hold one of its rows: the header is at fault, and the line says so.
        DamageCase{
            "absurd_width", [](auto& b) { SetLe(b, 18, 0x7FFFFFFF); },
            "幅2147483647ピクセルの1行がファイルに収まらないビットマップなので、読み込めません", 0},
        DamageCase{"negative_width", [](auto& b) { SetLe(b, 18, 0xFFFFFFFE); },
                   "不正なBMPファイルです", 0},
        DamageCase{"absurd_height",
                   [](auto& b) {
                     // The header claims a huge height, but the offset leaves exactly 36 bytes,
                     // three rows of 12. Those three must be drawn before the read error, so the
                     // loader cannot demand the whole picture first.
                     SetLe(b, 22, 0x7FFFFFFF);
                     b.resize(54 + 1024, 0xFF);
                     SetLe(b, 10, 54 + 1024 - 3 * 12);
                   },
                   kRead, 3}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(BitmapTest, BitCountsNoPictureProgramWritesEndTheProgram) {
  auto s = Surface(4, 4);
  std::vector<uint8_t> bytes = MakeBmp(4, 4, 24, [](int, int) { return 0u; });
  bytes[28] = 3;
  // The load runs in a child process that must exit with code 0. The parent then finds the child's
  // line through Log(), so the line has to be written out before the exit.
  EXPECT_EXIT(Load(*s, bytes), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(Log(),
            "debug#00001 ... "
            "色数が8ビット～32ビットの範囲のビットマップを、LoadBMPには指定してください(Error "
            "Code(1))\r\n");
}

// The archive's line keeps the layer's text and adds the reader's reason after it.
TEST_F(BitmapTest, MissingFileAndUnreadableArchiveEntryEachLogOneLine) {
  auto s = Surface(4, 4);
  s->LoadBMP(folder + "nowhere.bmp");
  s->LoadBMP(folder + "nowhere.vxa", "pelmoranf.bmp");
  EXPECT_EQ(Log(), "debug#00001 ... " + folder + "nowhere.bmpが、見つかりません\r\n" +
                       "debug#00002 ... アーカイブからのビットマップの読み取りに失敗しました: "
                       "cannot open file '" +
                       folder + "nowhere.vxa': No such file or directory\r\n");
  EXPECT_EQ(s->GetPixel(0, 0), 0x0841u);
}

TEST_F(BitmapTest, LostSurfacesNeitherLoadNorSave) {
  auto s = Surface(4, 4);
  const std::string file = folder + "pic.bmp";
  // The file is sound, so the silence and the missing snapshot can come only from the lost
  // surface.
  WriteFile(file, MakeBmp(4, 4, 24, [](int, int) { return 0xFFFFFFu; }));
  video.LoseSurface(s->Surface());
  s->LoadBMP(file);
  s->SaveBMP(folder + "snap.bmp");
  EXPECT_FALSE(std::filesystem::exists(folder + "snap.bmp"));
  EXPECT_EQ(Log(), "");
}

struct SaveCase {
  int32_t width;
  // Width times 3, rounded up to a multiple of 4: 100 gives 300 with no padding, 101 gives 303 and
  // so 304.
  uint32_t rowBytes;
};

void PrintTo(const SaveCase& c, std::ostream* os) {
  *os << c.width << " wide";
}

class SaveTest : public BitmapTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveTest, TwentyFourBitFilesHaveTheirExactLayout) {
  const SaveCase& c = GetParam();
  const int32_t h = 3;
  auto s = Surface(c.width, h, 0);
  // Opposite corners in different colours reveal flipped rows, mirrored columns and swapped red
  // and blue.
  s->Fill(Rect{0, h - 1, 1, h}, 0xF800);              // bottom-left red
  s->Fill(Rect{c.width - 1, 0, c.width, 1}, 0x001F);  // top-right blue
  const std::string file = folder + "snap0.bmp";
  s->SaveBMP(file);
  EXPECT_EQ(Log(), "");
  const std::vector<uint8_t> b = ReadBytes(file);
  ASSERT_EQ(b.size(), 54 + h * c.rowBytes);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(Le(b, 2, 4), b.size());
  EXPECT_EQ(Le(b, 10, 4), 54u);
  EXPECT_EQ(Le(b, 14, 4), 40u);
  EXPECT_EQ(Le(b, 18, 4), static_cast<uint32_t>(c.width));
  EXPECT_EQ(Le(b, 22, 4), static_cast<uint32_t>(h));
  EXPECT_EQ(Le(b, 26, 2), 1u);
  EXPECT_EQ(Le(b, 28, 2), 24u);
  EXPECT_EQ(Le(b, 34, 4), h * c.rowBytes);
  EXPECT_EQ(Le(b, 46, 4), 0u);
  // First stored row is the bottom one: its first pixel is red (blue, green, red order).
  EXPECT_EQ(Le(b, 54, 3), 0xF80000u);
  // The top row is stored last, after two others. At width 101 its last pixel sits at 54 + 608 +
  // 300 = 962.
  const size_t topRight = 54 + 2 * c.rowBytes + 3 * (c.width - 1);
  EXPECT_EQ(Le(b, topRight, 3), 0x0000F8u);
  for (uint32_t pad = 3 * c.width; pad < c.rowBytes; ++pad) EXPECT_EQ(b[54 + pad], 0);

  // The saved file loads back into the same pixels.
  auto back = Surface(c.width, h, 0x1234);
  back->LoadBMP(file);
  EXPECT_EQ(back->GetPixel(0, h - 1), 0xF800u);
  EXPECT_EQ(back->GetPixel(c.width - 1, 0), 0x001Fu);
  EXPECT_EQ(back->GetPixel(1, 1), 0u);
}

INSTANTIATE_TEST_SUITE_P(Widths, SaveTest,
                         ::testing::Values(SaveCase{100, 300}, SaveCase{101, 304},
                                           SaveCase{320, 960}));

TEST_F(BitmapTest, EightBitDesktopsSaveIndicesWithThePalette) {
  windows->SetDesktopBitDepth(8);
  video.SetDesktop(video::DisplayMode{640, 480, 8, 60});
  MakeForm();
  Vexa().PaletteEntries()[9] = video::PaletteEntry{1, 2, 3, 0};
  auto s = TVexaSurface::CreateInSystemMemory(Vexa(), 5, 2, 0);
  s->Fill(Rect{0, 0, 5, 2}, 9);
  s->SaveBMP(folder + "snap.bmp");
  const std::vector<uint8_t> b = ReadBytes(folder + "snap.bmp");
  // Five indices are padded to 8 bytes a row, so the file has 1078 + 16 = 1094 bytes.
  ASSERT_EQ(b.size(), 1078u + 2 * 8);
  EXPECT_EQ(Le(b, 10, 4), 1078u);
  EXPECT_EQ(Le(b, 28, 2), 8u);
  EXPECT_EQ(Le(b, 46, 4), 256u);
  EXPECT_EQ(Le(b, 54 + 4 * 9, 4), 0x010203u);  // blue, green, red, 0
  EXPECT_EQ(b[1078], 9);
  EXPECT_EQ(b[1078 + 5], 0);  // padding
}

TEST_F(BitmapTest, FailedSavesLeaveNoFileAndKeepTheOldOne) {
  auto s = Surface(4, 4);
  const std::string missing = folder + "no/such/folder/snap.bmp";
  s->SaveBMP(missing);
  const std::string file = folder + "snap1.bmp";
  WriteFile(file, {'o', 'l', 'd'});
  // Set after the first save, so that one fails on its missing folder and this one on the colour
  // mode. The old file must survive, so the mode has to be rejected before the target is replaced.
  windows->SetDesktopBitDepth(4);
  s->SaveBMP(file);
  EXPECT_EQ(
      Log(),
      "debug#00001 ... ファイル" + missing + "を作れません: No such file or directory\r\n" +
          "debug#00002 ... "
          "TVexaGenSurface.SaveBMPの実行に失敗しました、サポートしていない色モードです。\r\n");
  EXPECT_EQ(ReadFile(file), "old");
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) files += e.is_regular_file();
  EXPECT_EQ(files, 2u);  // the log and the old file: no temporary left behind
}

TEST_F(BitmapTest, KeepersReloadTheRememberedPictureAfterLossAndModeChange) {
  const std::string wallFile = folder + "wall1.bmp";
  const std::string archive = folder + "Pelmora.vxa";
  WriteFile(wallFile, MakeBmp(4, 4, 24, [](int, int) { return 0x0000FFu; }));  // blue
  WriteFile(archive, vxa::BuildArchive({{"pelmoranf.bmp", MakeBmp(4, 4, 24,
                                                                  [](int, int) {
                                                                    return 0xFF0000u;  // red
                                                                  })}},
                                       true));
  auto sheet = Surface(4, 4);
  auto wall = Surface(4, 4);
  auto work = Surface(4, 4, 0x0841);
  sheet->LoadBMP(archive, "PelmoraNF.bmp");  // entry names ignore letter case
  wall->LoadBMP(archive, "pelmoranf.bmp");
  // The latest load replaces the remembered source. The archive picture is red and the file blue,
  // so the colour after a reload shows which source was used.
  wall->LoadBMP(wallFile);  // the file now: reload goes there
  ASSERT_EQ(sheet->GetPixel(0, 0), 0xF800u);
  ASSERT_EQ(wall->GetPixel(0, 0), 0x001Fu);
  EXPECT_TRUE(sheet->FromArchive());
  EXPECT_FALSE(wall->FromArchive());
  EXPECT_EQ(wall->BitmapFileName(), wallFile);

  video.LoseAllSurfaces();
  windows->PushPaint();
  // Handling the paint message is what gives the lost surfaces their chance to be restored and
  // reloaded.
  app->ProcessMessages();
  EXPECT_EQ(sheet->GetPixel(3, 3), 0xF800u);
  EXPECT_EQ(wall->GetPixel(3, 3), 0x001Fu);
  EXPECT_FALSE(work->IsLost());  // restored; its picture is the game's to redraw

  // No messages are processed after this call, so the pictures must be back by the time it
  // returns.
  Vexa().ChangeDisplayMode(640, 480, 16, 0);
  EXPECT_EQ(sheet->GetPixel(1, 2), 0xF800u);
  EXPECT_EQ(wall->GetPixel(1, 2), 0x001Fu);
  EXPECT_EQ(Log(), "");
}

}  // namespace
}  // namespace pelmora::display::testing
