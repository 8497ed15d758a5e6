// Bitmaps at 1 and 4 bits a pixel, stored top-down, and run-length compressed (RLE8, RLE4):
// files built here byte for byte, and the ones ImageMagick writes for a wall picture of few
// colours, each compared pixel for pixel with the picture it holds.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "archive/stream.h"
#include "display/vexa_surface.h"
#include "display_rig.h"

namespace pelmora::display::testing {
namespace {

using video::Rect;

struct Rgb {
  uint8_t r, g, b;
};

// Sixteen colours whose parts are multiples of 8: a 1-5-5-5 file and a 5-6-5 surface keep
// each of them exactly.
const std::vector<Rgb> kColours = {
    {0xF8, 0x00, 0x00}, {0x00, 0xF8, 0x00}, {0x00, 0x00, 0xF8}, {0xF8, 0xF8, 0xF8},
    {0x00, 0x00, 0x00}, {0x80, 0x88, 0x08}, {0x10, 0x08, 0xA0}, {0x48, 0x68, 0x30},
    {0xE0, 0x20, 0x98}, {0x08, 0xB0, 0x70}, {0xC8, 0x58, 0x18}, {0x30, 0xE8, 0xD0},
    {0x98, 0x10, 0x58}, {0x60, 0xA0, 0xE8}, {0xB8, 0x38, 0x40}, {0x28, 0x70, 0xB0},
};

constexpr uint32_t kUntouched = 0x0841;
constexpr uint32_t kUntouchedIndex = 0xEE;
const char* const kReadErrorLine = "debug#00001 ... LoadBMP中に、読み込みエラーが発生しました\r\n";

void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A bitmap file around its pixel data: the 14-byte file header, an information header of
// headerSize bytes (zeros past the first 40), the colour table, then the pixels.
struct BmpFile {
  int32_t width = 0;
  int32_t height = 0;  // negative: top-down
  int bits = 8;
  uint32_t compression = 0;
  uint32_t headerSize = 40;
  size_t tableEntries = 16;
  std::vector<uint8_t> pixels;

  std::vector<uint8_t> Bytes() const {
    const uint32_t offBits = static_cast<uint32_t>(14 + headerSize + 4 * tableEntries);
    std::vector<uint8_t> out{'B', 'M'};
    Put(out, offBits + static_cast<uint32_t>(pixels.size()), 4);
    Put(out, 0, 4);
    Put(out, offBits, 4);
    Put(out, headerSize, 4);
    Put(out, static_cast<uint32_t>(width), 4);
    Put(out, static_cast<uint32_t>(height), 4);
    Put(out, 1, 2);
    Put(out, static_cast<uint32_t>(bits), 2);
    Put(out, compression, 4);
    Put(out, static_cast<uint32_t>(pixels.size()), 4);
    Put(out, 2835, 4);
    Put(out, 2835, 4);
    Put(out, static_cast<uint32_t>(tableEntries), 4);
    Put(out, 0, 4);
    out.resize(14 + headerSize, 0);
    for (size_t i = 0; i < tableEntries; ++i) {
      const Rgb& c = kColours[i % kColours.size()];
      out.insert(out.end(), {c.b, c.g, c.r, 0});
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
  }
};

// Which colour sits at (x, y) of a picture, y counted from its top; below 16 colours the
// depth's own number of them.
size_t IndexAt(int x, int y, int bits) {
  const size_t colours = bits < 4 ? 2 : 16;
  return static_cast<size_t>(x * 3 + y * 5 + x * y) % colours;
}

// The stored rows of a picture of IndexAt's colours: palette indices packed at 1, 4 or 8
// bits, or the colours themselves at 16 (1-5-5-5), 24 and 32 bits; each row padded to four
// bytes, bottom row first unless top-down.
std::vector<uint8_t> StoredRows(int32_t width, int32_t rows, int bits, bool topDown) {
  std::vector<uint8_t> out;
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t y = topDown ? i : rows - 1 - i;
    const size_t rowStart = out.size();
    uint32_t packed = 0;
    int packedBits = 0;
    for (int32_t x = 0; x < width; ++x) {
      const size_t k = IndexAt(x, y, bits);
      const Rgb& c = kColours[k];
      switch (bits) {
        case 1:
        case 4:
          packed = packed << bits | static_cast<uint32_t>(k);
          packedBits += bits;
          if (packedBits == 8) {
            out.push_back(static_cast<uint8_t>(packed));
            packed = 0;
            packedBits = 0;
          }
          break;
        case 8:
          out.push_back(static_cast<uint8_t>(k));
          break;
        case 16:
          Put(out, static_cast<uint32_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3), 2);
          break;
        case 24:
          out.insert(out.end(), {c.b, c.g, c.r});
          break;
        default:
          out.insert(out.end(), {c.b, c.g, c.r, 0xFF});
          break;
      }
    }
    if (packedBits) out.push_back(static_cast<uint8_t>(packed << (8 - packedBits)));
    while ((out.size() - rowStart) % 4) out.push_back(0);
  }
  return out;
}

BmpFile PlainFile(int32_t width, int32_t height, int bits, bool topDown, uint32_t headerSize = 40) {
  BmpFile f;
  f.width = width;
  f.height = topDown ? -height : height;
  f.bits = bits;
  f.headerSize = headerSize;
  f.tableEntries = bits == 1 ? 2 : bits <= 8 ? 16 : 0;
  f.pixels = StoredRows(width, height, bits, topDown);
  return f;
}

class BitmapDecodeTest : public DisplayTest {
 protected:
  std::unique_ptr<TVexaSurface> Surface(int32_t w, int32_t h) {
    if (!form) FullScreen();
    auto s = TVexaSurface::CreateInSystemMemory(Vexa(), w, h, 0);
    s->Fill(Rect{0, 0, w, h}, kUntouched);
    return s;
  }
  std::unique_ptr<TVexaSurface> PaletteSurface(int32_t w, int32_t h) {
    windows->SetDesktopBitDepth(8);
    video.SetDesktop(video::DisplayMode{640, 480, 8, 60});
    MakeForm();
    auto s = TVexaSurface::CreateInSystemMemory(Vexa(), w, h, 0);
    s->Fill(Rect{0, 0, w, h}, kUntouchedIndex);
    return s;
  }
  static void Load(TVexaGenSurface& s, const std::vector<uint8_t>& bytes) {
    MemoryStream stream(bytes);
    s.LoadBMP(stream);
  }
  // The surface a width x height picture of IndexAt's colours makes, drawn at the
  // bottom-left and cut to the surface; the rest untouched. On a palette surface the
  // pixels are the indices.
  static void ExpectPicture(TVexaSurface& s, int32_t width, int32_t height, int bits,
                            bool palette = false) {
    for (int32_t y = 0; y < s.Height(); ++y) {
      const int32_t py = y - (s.Height() - height);  // picture row on surface row y
      for (int32_t x = 0; x < s.Width(); ++x) {
        uint32_t want = palette ? kUntouchedIndex : kUntouched;
        if (py >= 0 && x < width) {
          const size_t k = IndexAt(x, py, bits);
          const Rgb& c = kColours[k];
          want = palette ? static_cast<uint32_t>(k) : s.MakeColor(255, c.r, c.g, c.b);
        }
        ASSERT_EQ(s.GetPixel(x, y), want) << "at (" << x << ", " << y << ")";
      }
    }
  }
};

struct StoredCase {
  const char* what;
  int bits;
  bool topDown;
  int32_t width, height;                // the picture
  int32_t surfaceWidth, surfaceHeight;  // the surface it goes to
  uint32_t headerSize;
};

void PrintTo(const StoredCase& c, std::ostream* os) {
  *os << c.what;
}

std::string TestName(const char* what) {
  std::string name = what;
  for (char& ch : name) {
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

class StoredRowsTest : public BitmapDecodeTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredRowsTest, ReadsPixelForPixel) {
  const StoredCase& c = GetParam();
  auto s = Surface(c.surfaceWidth, c.surfaceHeight);
  Load(*s, PlainFile(c.width, c.height, c.bits, c.topDown, c.headerSize).Bytes());
  EXPECT_EQ(Log(), "");
  ExpectPicture(*s, c.width, c.height, c.bits);
}

// Widths that end inside a byte, on a byte and past a padded row's end.
INSTANTIATE_TEST_SUITE_P(
    Depths, StoredRowsTest,
    ::testing::Values(StoredCase{"1-bit one wide", 1, false, 1, 3, 1, 3, 40},
                      StoredCase{"1-bit seven wide", 1, false, 7, 3, 7, 3, 40},
                      StoredCase{"1-bit nine wide", 1, false, 9, 2, 9, 2, 124},
                      StoredCase{"1-bit 33 wide", 1, false, 33, 2, 33, 2, 40},
                      StoredCase{"1-bit top-down", 1, true, 20, 3, 20, 3, 40},
                      StoredCase{"1-bit taller and wider", 1, false, 30, 6, 11, 4, 40},
                      StoredCase{"1-bit lower and narrower", 1, true, 5, 2, 12, 5, 40},
                      StoredCase{"4-bit one wide", 4, false, 1, 3, 1, 3, 40},
                      StoredCase{"4-bit odd width", 4, false, 13, 4, 13, 4, 124},
                      StoredCase{"4-bit nine wide", 4, false, 9, 2, 9, 2, 40},
                      StoredCase{"4-bit top-down", 4, true, 6, 5, 6, 5, 40},
                      StoredCase{"4-bit taller and wider", 4, true, 17, 7, 8, 3, 108},
                      StoredCase{"4-bit lower and narrower", 4, false, 3, 2, 8, 6, 40},
                      StoredCase{"8-bit top-down", 8, true, 5, 4, 5, 4, 40},
                      StoredCase{"8-bit top-down taller", 8, true, 6, 9, 6, 4, 124},
                      StoredCase{"16-bit top-down", 16, true, 5, 3, 5, 3, 40},
                      StoredCase{"24-bit top-down", 24, true, 5, 3, 5, 3, 40},
                      StoredCase{"24-bit top-down taller and wider", 24, true, 7, 6, 4, 3, 40},
                      StoredCase{"24-bit top-down lower and narrower", 24, true, 2, 2, 4, 5, 40},
                      StoredCase{"32-bit top-down", 32, true, 4, 3, 4, 3, 124}),
    [](const auto& info) { return TestName(info.param.what); });

// On a palette surface the indices of 1- and 4-bit files are taken as they are, whichever
// way up the rows are stored.
TEST_F(BitmapDecodeTest, PaletteSurfacesTakeThePackedIndices) {
  auto s = PaletteSurface(9, 5);
  for (int bits : {1, 4}) {
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(std::to_string(bits) + (topDown ? " bits top-down" : " bits"));
      s->Fill(Rect{0, 0, 9, 5}, kUntouchedIndex);
      Load(*s, PlainFile(7, 4, bits, topDown).Bytes());
      ExpectPicture(*s, 7, 4, bits, true);
    }
  }
  EXPECT_EQ(Log(), "");
}

// A 4-bit picture naming entries its table does not have: those pixels are black.
TEST_F(BitmapDecodeTest, PackedPixelsBeyondTheTableAreBlack) {
  auto s = Surface(16, 2);
  BmpFile f = PlainFile(16, 2, 4, false);
  f.tableEntries = 5;
  Load(*s, f.Bytes());
  EXPECT_EQ(Log(), "");
  for (int x = 0; x < 16; ++x) {
    const size_t k = IndexAt(x, 1, 4);
    const Rgb c = k < 5 ? kColours[k] : Rgb{0, 0, 0};
    ASSERT_EQ(s->GetPixel(x, 1), s->MakeColor(255, c.r, c.g, c.b)) << x;
  }
}

// A top-down file that ends early has lost its bottom rows: the rows it has are drawn, and
// the line says the file is short. One taller than the surface whose rows end before the
// surface's part begins draws nothing.
TEST_F(BitmapDecodeTest, CutTopDownFilesKeepTheirTopRows) {
  auto s = Surface(4, 4);
  std::vector<uint8_t> bytes = PlainFile(4, 4, 24, true).Bytes();
  bytes.resize(bytes.size() - 2 * 12 - 5);  // two whole rows and a bit of the third
  Load(*s, bytes);
  EXPECT_EQ(Log(), kReadErrorLine);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const Rgb& c = kColours[IndexAt(x, y, 24)];
      const uint32_t want = y == 0 ? s->MakeColor(255, c.r, c.g, c.b) : kUntouched;
      ASSERT_EQ(s->GetPixel(x, y), want) << "at (" << x << ", " << y << ")";
    }
  }

  VexaLog().Reset();
  auto low = Surface(4, 2);
  bytes = PlainFile(4, 8, 24, true).Bytes();
  bytes.resize(bytes.size() - 3 * 12);  // rows 6 and 7, the surface's, and row 5 missing
  Load(*low, bytes);
  EXPECT_EQ(Log(), kReadErrorLine);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) ASSERT_EQ(low->GetPixel(x, y), kUntouched);
  }
}

// Run-length streams, one instruction at a time. Each case puts a picture (6x3 unless it
// says otherwise) on a 7x4 surface: rows are given top to bottom, a hex digit is the table
// entry a pixel shows, '.' a pixel left as it was.
struct RunCase {
  const char* what;
  int bits;  // 8: RLE8, 4: RLE4
  std::vector<uint8_t> stream;
  std::vector<const char*> surface;
  bool cut = false;  // the stream ends before the picture: the read-error line
  int32_t width = 6, height = 3;
};

void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.what;
}

std::vector<uint8_t> RunFile(const RunCase& c) {
  BmpFile f;
  f.width = c.width;
  f.height = c.height;
  f.bits = c.bits;
  f.compression = c.bits == 8 ? 1 : 2;
  f.pixels = c.stream;
  return f.Bytes();
}

class RunLengthTest : public BitmapDecodeTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunLengthTest, DrawsWhatTheStreamSays) {
  const RunCase& c = GetParam();
  auto s = Surface(7, 4);
  Load(*s, RunFile(c));
  EXPECT_EQ(Log(), c.cut ? kReadErrorLine : "");
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 7; ++x) {
      const char want = c.surface[y][x];
      uint32_t pixel = kUntouched;
      if (want != '.') {
        const Rgb& rgb = kColours[std::stoul(std::string(1, want), nullptr, 16)];
        pixel = s->MakeColor(255, rgb.r, rgb.g, rgb.b);
      }
      ASSERT_EQ(s->GetPixel(x, y), pixel) << "at (" << x << ", " << y << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, RunLengthTest,
    ::testing::Values(
        RunCase{"runs and row ends",
                8,
                {3, 1, 3, 2, 0, 0, 6, 3, 0, 0, 2, 4, 4, 5, 0, 1},
                {".......", "445555.", "333333.", "111222."}},
        RunCase{"absolute runs of odd and even lengths",
                8,
                {0, 3, 7, 8, 9, 0, 3, 0xA, 0,   0,   0,   5,   1, 2,   3, 4,
                 5, 0, 1, 6, 0, 0, 0, 4,   0xB, 0xC, 0xD, 0xE, 2, 0xF, 0, 1},
                {".......", "bcdeff.", "123456.", "789aaa."}},
        RunCase{"a move leaves what it steps over",
                8,
                {2, 1, 0, 2, 2, 1, 2, 3, 0, 0, 0, 1},
                {".......", ".......", "....33.", "11....."}},
        RunCase{"rows and the picture ended early",
                8,
                {2, 5, 0, 0, 1, 6, 0, 1},
                {".......", ".......", "6......", "55....."}},
        RunCase{"a run past the row is cut, not wrapped",
                8,
                {10, 5, 2, 6, 0, 0, 1, 7, 0, 1},
                {".......", ".......", "7......", "555555."}},
        RunCase{"an absolute run past the row is cut and the stream stays in step",
                8,
                {0, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 2, 0xE, 0, 1},
                {".......", ".......", "ee.....", "123456."}},
        RunCase{"rows past the picture are dropped",
                8,
                {1, 1, 0, 0, 1, 2, 0, 0, 1, 3, 0, 0, 1, 4, 0, 0, 1, 5, 0, 1},
                {".......", "3......", "2......", "1......"}},
        RunCase{"a move past the top ends the picture",
                8,
                {1, 1, 0, 2, 0, 5, 1, 9, 0, 1},
                {".......", ".......", ".......", "1......"}},
        RunCase{"the last row ended without an end of picture",
                8,
                {1, 1, 0, 0, 1, 2, 0, 0, 1, 3, 0, 0},
                {".......", "3......", "2......", "1......"}},
        RunCase{"a picture larger than the surface is cut to it",
                8,
                {9, 1, 0, 0, 9, 2, 0, 0, 9, 3, 0, 0, 9, 4, 0, 0, 9, 5, 0, 1},
                {"4444444", "3333333", "2222222", "1111111"},
                false,
                9,
                5},
        RunCase{
            "cut inside a run", 8, {3, 1, 3}, {".......", ".......", ".......", "111...."}, true},
        RunCase{"cut inside absolute pixels",
                8,
                {0, 5, 1, 2, 3},
                {".......", ".......", ".......", "123...."},
                true},
        RunCase{"cut before the pad of an absolute run",
                8,
                {0, 3, 1, 2, 3},
                {".......", ".......", ".......", "123...."},
                true},
        RunCase{"cut inside a move",
                8,
                {1, 1, 0, 2, 3},
                {".......", ".......", ".......", "1......"},
                true},
        RunCase{"cut before the last row",
                8,
                {1, 1, 0, 0},
                {".......", ".......", ".......", "1......"},
                true},
        RunCase{"no stream at all", 8, {}, {".......", ".......", ".......", "......."}, true},
        RunCase{"RLE4 runs take both halves by turns",
                4,
                {5, 0x12, 0, 0, 6, 0x34, 0, 0, 3, 0x56, 3, 0x78, 0, 1},
                {".......", "565787.", "343434.", "12121.."}},
        RunCase{"RLE4 absolute runs of odd and even lengths",
                4,
                {0, 3, 0x9A, 0xB0, 3, 0xCD, 0, 0,    0,    5, 0x12, 0x34, 0x50,
                 0, 1, 0xEF, 0,    0, 0,    4, 0xAB, 0xCD, 2, 0xFF, 0,    1},
                {".......", "abcdff.", "12345e.", "9abcdc."}},
        RunCase{"RLE4 a run past the row is cut",
                4,
                {9, 0x12, 0, 0, 1, 0x30, 0, 1},
                {".......", ".......", "3......", "121212."}},
        RunCase{"RLE4 cut inside absolute pixels",
                4,
                {0, 5, 0x12, 0x34},
                {".......", ".......", ".......", "1234..."},
                true},
        RunCase{"RLE4 cut before the pad of an absolute run",
                4,
                {0, 5, 0x12, 0x34, 0x50},
                {".......", ".......", ".......", "12345.."},
                true}),
    [](const auto& info) { return TestName(info.param.what); });

// On a palette surface the decoded indices go in as they are.
TEST_F(BitmapDecodeTest, PaletteSurfacesTakeRunLengthIndices) {
  auto s = PaletteSurface(4, 3);
  const uint32_t u = kUntouchedIndex;
  Load(*s,
       RunFile(RunCase{"", 8, {2, 0x21, 0, 0, 0, 3, 0x30, 0x31, 0x32, 0, 0, 1}, {}, false, 4, 2}));
  const uint32_t eight[3][4] = {{u, u, u, u}, {0x30, 0x31, 0x32, u}, {0x21, 0x21, u, u}};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) ASSERT_EQ(s->GetPixel(x, y), eight[y][x]) << x << ", " << y;
  }
  // The bottom row ends at once and stays as it was.
  Load(*s, RunFile(RunCase{"", 4, {0, 0, 3, 0x56, 0, 1}, {}, false, 4, 2}));
  const uint32_t four[3][4] = {{u, u, u, u}, {5, 6, 5, u}, {0x21, 0x21, u, u}};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) ASSERT_EQ(s->GetPixel(x, y), four[y][x]) << x << ", " << y;
  }
  EXPECT_EQ(Log(), "");
}

// The pictures of tests/display/fixtures, as ImageMagick wrote them (see the README there),
// on a wall-sized surface: every pixel the colour of the picture it came from.
struct MadeFile {
  const char* name;
  int bits;
  uint32_t compression;
};

void PrintTo(const MadeFile& f, std::ostream* os) {
  *os << f.name;
}

struct Ppm {
  int32_t width = 0, height = 0;
  std::vector<Rgb> pixels;  // top row first
};

Ppm ReadPpm(const std::string& path) {
  std::ifstream in(path);
  std::string magic;
  int maxValue = 0;
  Ppm p;
  in >> magic >> p.width >> p.height >> maxValue;
  EXPECT_EQ(magic, "P3");
  EXPECT_EQ(maxValue, 255);
  for (int32_t i = 0; i < p.width * p.height; ++i) {
    int r = 0, g = 0, b = 0;
    in >> r >> g >> b;
    p.pixels.push_back(
        Rgb{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)});
  }
  EXPECT_TRUE(in) << path;
  return p;
}

class MadeByImageMagickTest : public BitmapDecodeTest,
                              public ::testing::WithParamInterface<MadeFile> {};

TEST_P(MadeByImageMagickTest, ShowsOnTheWallExactly) {
  const MadeFile& f = GetParam();
  const std::string dir = PELMORA_BITMAP_FIXTURES "/";
  const Ppm picture = ReadPpm(dir + f.name + ".ppm");
  const std::string bmp = dir + f.name + ".bmp";
  const std::string bytes = ReadFile(bmp);
  ASSERT_GT(bytes.size(), 54u);
  // Still the kind of file it was made to be.
  EXPECT_EQ(static_cast<uint8_t>(bytes[28]), f.bits);
  EXPECT_EQ(static_cast<uint8_t>(bytes[30]), f.compression);

  auto wall = Surface(192, 224);
  wall->LoadBMP(bmp);
  EXPECT_EQ(Log(), "");
  const int32_t top = 224 - picture.height;
  for (int32_t y = 0; y < 224; ++y) {
    for (int32_t x = 0; x < 192; ++x) {
      uint32_t want = kUntouched;
      if (y >= top && x < picture.width) {
        const Rgb& c = picture.pixels[static_cast<size_t>((y - top) * picture.width + x)];
        want = wall->MakeColor(255, c.r, c.g, c.b);
      }
      ASSERT_EQ(wall->GetPixel(x, y), want) << "at (" << x << ", " << y << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MadeByImageMagickTest,
                         ::testing::Values(MadeFile{"two", 1, 0}, MadeFile{"sixteen", 4, 0},
                                           MadeFile{"many", 8, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pelmora::display::testing
