// Bitmap files as picture programs write them: each file is built here byte for byte from a
// picture of known colours and a description of its layout, loaded, and the whole surface
// compared with what those colours make on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "archive/stream.h"
#include "display/vexa_surface.h"
#include "display_rig.h"

namespace pelmora::display::testing {
namespace {

using video::Rect;

struct Rgb {
  uint8_t r, g, b;
};

// Colours whose red and blue are multiples of 8 and whose green is a multiple of 4: a 5-6-5
// surface holds each of them exactly. Greens 0xFC, 0x84 and 0x04 have odd six-bit values.
const std::vector<Rgb> kColours = {
    {0xF8, 0x00, 0x00}, {0x00, 0xFC, 0x00}, {0x00, 0x00, 0xF8}, {0xF8, 0xFC, 0xF8},
    {0x00, 0x00, 0x00}, {0x80, 0x84, 0x08}, {0x10, 0x04, 0xA0}, {0x48, 0x6C, 0x30},
    {0xE0, 0x20, 0x98}, {0x08, 0xB4, 0x70}, {0xC8, 0x58, 0x18}, {0x30, 0xE8, 0xD0},
    {0x98, 0x10, 0x58}, {0x60, 0xA0, 0xE8}, {0xB8, 0x3C, 0x40}, {0x28, 0x74, 0xB0},
};

// The colours cut to the bits a file keeps per component.
std::vector<Rgb> Cut(int redBits, int greenBits, int blueBits) {
  auto cut = [](uint8_t v, int bits) { return static_cast<uint8_t>(v & (0xFF << (8 - bits))); };
  std::vector<Rgb> out;
  for (const Rgb& c : kColours) {
    out.push_back(Rgb{cut(c.r, redBits), cut(c.g, greenBits), cut(c.b, blueBits)});
  }
  return out;
}

// Which of the colours sits at (x, y), y counted from the picture's top.
size_t ColourAt(int x, int y) {
  return static_cast<size_t>(x * 3 + y * 5 + x * y) % kColours.size();
}

void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// One component into the bits of its mask (the mask's top bits when it has more than 8).
uint32_t IntoMask(uint8_t value, uint32_t mask) {
  if (!mask) return 0;
  int shift = 0, bits = 0;
  while (!((mask >> shift) & 1u)) ++shift;
  while (shift + bits < 32 && ((mask >> (shift + bits)) & 1u)) ++bits;
  const uint32_t v = bits >= 8 ? static_cast<uint32_t>(value) << (bits - 8) : value >> (8 - bits);
  return (v << shift) & mask;
}

// How a file is laid out. Masks are written where the header keeps them (from offset 40 of
// the information header on, as far as it is long) or, for a 40-byte header with bit
// fields, right after it.
struct Layout {
  int bits = 24;
  uint32_t headerSize = 40;
  uint32_t compression = 0;
  std::vector<uint32_t> masks;  // red, green, blue[, alpha]; for 16- and 32-bit pixels
  int tableEntries = 256;       // 8-bit files: entries written, the rest of kColours' 16 first
  uint32_t coloursUsed = 0;
  uint8_t alphaByte = 0x80;  // 32-bit files: the top byte of each pixel
};

// Pixel masks as the file's own: the given ones, or 1-5-5-5 and 8-8-8 without bit fields.
std::vector<uint32_t> PixelMasks(const Layout& l) {
  if ((l.compression == 3 || l.compression == 6) && !l.masks.empty()) return l.masks;
  if (l.bits == 16) return {0x7C00, 0x03E0, 0x001F};
  return {0xFF0000, 0xFF00, 0xFF};
}

std::vector<uint8_t> EncodeBmp(int32_t width, int32_t height, const Layout& l,
                               const std::vector<Rgb>& colours = kColours) {
  const int bpp = l.bits / 8;
  const int rowBytes = (width * bpp + 3) & ~3;
  std::vector<uint8_t> info;
  Put(info, l.headerSize, 4);
  Put(info, static_cast<uint32_t>(width), 4);
  Put(info, static_cast<uint32_t>(height), 4);
  Put(info, 1, 2);
  Put(info, static_cast<uint32_t>(l.bits), 2);
  Put(info, l.compression, 4);
  Put(info, static_cast<uint32_t>(rowBytes * height), 4);
  Put(info, 2835, 4);
  Put(info, 2835, 4);
  Put(info, l.coloursUsed, 4);
  Put(info, 0, 4);
  const bool bitFields = l.compression == 3 || l.compression == 6;
  if (l.headerSize > 40 || bitFields) {
    for (uint32_t m : l.masks) Put(info, m, 4);
  }
  if (l.headerSize >= 108 && info.size() < 60) {
    info.resize(56, 0);
    info.insert(info.end(), {'B', 'G', 'R', 's'});  // colour space, as picture programs write
  }
  if (info.size() < l.headerSize) info.resize(l.headerSize, 0);
  if (l.headerSize >= 124) info[108] = 4;  // rendering intent

  std::vector<uint8_t> table;
  if (l.bits == 8) {
    for (int i = 0; i < l.tableEntries; ++i) {
      const Rgb c = i < static_cast<int>(colours.size()) ? colours[i] : Rgb{0xF0, 0xE0, 0xD0};
      table.insert(table.end(), {c.b, c.g, c.r, 0});
    }
  }
  const uint32_t offBits = static_cast<uint32_t>(14 + info.size() + table.size());
  std::vector<uint8_t> out{'B', 'M'};
  Put(out, offBits + static_cast<uint32_t>(rowBytes * height), 4);
  Put(out, 0, 4);
  Put(out, offBits, 4);
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), table.begin(), table.end());

  const std::vector<uint32_t> masks = PixelMasks(l);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const size_t k = ColourAt(x, y);
      const Rgb& c = colours[k];
      switch (l.bits) {
        case 8:
          Put(out, static_cast<uint32_t>(k), 1);
          break;
        case 24:
          Put(out, static_cast<uint32_t>(c.r) << 16 | c.g << 8 | c.b, 3);
          break;
        default: {
          uint32_t v = IntoMask(c.r, masks[0]) | IntoMask(c.g, masks[1]) | IntoMask(c.b, masks[2]);
          if (masks.size() > 3) v |= IntoMask(l.alphaByte, masks[3]);
          if (l.bits == 32 && !bitFields) v |= static_cast<uint32_t>(l.alphaByte) << 24;
          Put(out, v, bpp);
          break;
        }
      }
    }
    for (int pad = width * bpp; pad < rowBytes; ++pad) out.push_back(0);
  }
  return out;
}

constexpr uint32_t kUntouched = 0x0841;
const char* const kReadErrorLine = "debug#00001 ... LoadBMP中に、読み込みエラーが発生しました\r\n";

class BitmapFileTest : public DisplayTest {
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
    s->Fill(Rect{0, 0, w, h}, 0xEE);
    return s;
  }
  static void Load(TVexaGenSurface& s, const std::vector<uint8_t>& bytes) {
    MemoryStream stream(bytes);
    s.LoadBMP(stream);
  }
  // The surface a picture of the colours makes: drawn at the bottom-left, as much of it as
  // fits, its bottom `rows` rows (all when negative); the rest untouched.
  static void ExpectPicture(TVexaSurface& s, int32_t width, int32_t height,
                            const std::vector<Rgb>& colours, int rows = -1) {
    const int32_t sw = s.Width(), sh = s.Height();
    for (int32_t y = 0; y < sh; ++y) {
      const int32_t py = y - (sh - height);  // picture row shown on surface row y
      const bool rowDrawn = py >= 0 && py < height && (rows < 0 || py >= height - rows);
      for (int32_t x = 0; x < sw; ++x) {
        uint32_t want = kUntouched;
        if (rowDrawn && x < width) {
          const Rgb& c = colours[ColourAt(x, py)];
          want = s.MakeColor(255, c.r, c.g, c.b);
        }
        ASSERT_EQ(s.GetPixel(x, y), want) << "at (" << x << ", " << y << ")";
      }
    }
  }
};

struct PinnedCase {
  const char* what;
  Layout layout;
  int32_t width, height;                // the picture
  int32_t surfaceWidth, surfaceHeight;  // the surface it goes to
  int redBits, greenBits, blueBits;     // what the file keeps of each colour
  size_t cutTo;                         // file bytes kept (0: all)
  int rowsDrawn;                        // bottom rows that arrive (-1: all)
};

void PrintTo(const PinnedCase& c, std::ostream* os) {
  *os << c.what;
}

std::string TestName(const char* what) {
  std::string name = what;
  for (char& ch : name) {
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

class PinnedFileTest : public BitmapFileTest, public ::testing::WithParamInterface<PinnedCase> {};

// The files the loader has always read: the classic 40-byte header at every depth, every
// placement and the damaged ones it reports.
TEST_P(PinnedFileTest, ReadsPixelForPixel) {
  const PinnedCase& c = GetParam();
  const std::vector<Rgb> colours = Cut(c.redBits, c.greenBits, c.blueBits);
  std::vector<uint8_t> bytes = EncodeBmp(c.width, c.height, c.layout, colours);
  if (c.cutTo) bytes.resize(c.cutTo);
  auto s = Surface(c.surfaceWidth, c.surfaceHeight);
  Load(*s, bytes);
  EXPECT_EQ(Log(), c.rowsDrawn < 0 ? "" : kReadErrorLine);
  ExpectPicture(*s, c.width, c.height, colours, c.rowsDrawn);
}

Layout Bits(int bits) {
  Layout l;
  l.bits = bits;
  return l;
}

INSTANTIATE_TEST_SUITE_P(
    Classic, PinnedFileTest,
    ::testing::Values(
        PinnedCase{"8-bit with its table", Bits(8), 6, 3, 6, 3, 8, 8, 8, 0, -1},
        PinnedCase{"8-bit odd width", Bits(8), 5, 3, 5, 3, 8, 8, 8, 0, -1},
        PinnedCase{"8-bit lower and narrower", Bits(8), 2, 2, 4, 4, 8, 8, 8, 0, -1},
        PinnedCase{"24-bit odd width", Bits(24), 5, 3, 5, 3, 8, 8, 8, 0, -1},
        PinnedCase{"24-bit three wide", Bits(24), 3, 4, 3, 4, 8, 8, 8, 0, -1},
        PinnedCase{"24-bit taller and wider", Bits(24), 7, 6, 4, 3, 8, 8, 8, 0, -1},
        PinnedCase{"24-bit lower and narrower", Bits(24), 2, 2, 4, 5, 8, 8, 8, 0, -1},
        PinnedCase{"32-bit", Bits(32), 5, 3, 5, 3, 8, 8, 8, 0, -1},
        PinnedCase{"32-bit taller and wider", Bits(32), 6, 5, 4, 4, 8, 8, 8, 0, -1},
        PinnedCase{"16-bit 1-5-5-5", Bits(16), 6, 3, 6, 3, 5, 5, 5, 0, -1},
        PinnedCase{"16-bit odd width", Bits(16), 3, 3, 3, 3, 5, 5, 5, 0, -1},
        PinnedCase{"16-bit taller and wider", Bits(16), 9, 5, 6, 2, 5, 5, 5, 0, -1},
        // 54 header bytes, then rows of 8 bytes: the file ends inside the second row.
        PinnedCase{"16-bit cut after one row", Bits(16), 4, 3, 4, 3, 5, 5, 5, 54 + 8 + 5, 1},
        PinnedCase{"8-bit cut after two rows", Bits(8), 4, 4, 4, 4, 8, 8, 8, 1078 + 8 + 1, 2},
        PinnedCase{"24-bit with nothing after the table", Bits(24), 4, 2, 4, 2, 8, 8, 8, 54, 0}),
    [](const auto& info) { return TestName(info.param.what); });

TEST_F(BitmapFileTest, PaletteSurfacesTakeTheIndicesOfEightBitFiles) {
  auto s = PaletteSurface(5, 4);
  Load(*s, EncodeBmp(4, 3, Bits(8)));
  EXPECT_EQ(Log(), "");
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) {
      const uint32_t want = y >= 1 && x < 4 ? static_cast<uint32_t>(ColourAt(x, y - 1)) : 0xEEu;
      ASSERT_EQ(s->GetPixel(x, y), want) << "at (" << x << ", " << y << ")";
    }
  }
}

struct FatalCase {
  const char* what;
  uint32_t headerSize;
  int bits;
};

// Bit counts no picture program writes. The game's own picture, packed in its archive as the
// sprite sheet is, ends the program with the bit-count line; a player's file in one of the
// game's folders gets a line naming it and leaves the surface as it was.
class FatalBitCountTest : public BitmapFileTest, public ::testing::WithParamInterface<FatalCase> {
 protected:
  std::vector<uint8_t> File() const {
    Layout l = Bits(24);
    l.headerSize = GetParam().headerSize;
    std::vector<uint8_t> bytes = EncodeBmp(4, 2, l);
    bytes[28] = static_cast<uint8_t>(GetParam().bits);
    return bytes;
  }
};

TEST_P(FatalBitCountTest, EndsTheProgramWithTheBitCountLine) {
  const std::string archive = folder + "Pelmora.vxa";
  const std::vector<uint8_t> packed = vxa::BuildArchive({{"pelmoranf.bmp", File()}}, true);
  std::ofstream(archive, std::ios::binary)
      .write(reinterpret_cast<const char*>(packed.data()),
             static_cast<std::streamsize>(packed.size()));
  auto s = Surface(4, 2);
  EXPECT_EXIT(s->LoadBMP(archive, "pelmoranf.bmp"), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(Log(),
            "debug#00001 ... "
            "色数が8ビット～32ビットの範囲のビットマップを、LoadBMPには指定してください(Error "
            "Code(1))\r\n");
}

TEST_P(FatalBitCountTest, PlayersFilesAreRefusedWithALine) {
  const std::string file = folder + "wall1.bmp";
  const std::vector<uint8_t> bytes = File();
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  auto s = Surface(4, 2);
  s->LoadBMP(file);
  EXPECT_EQ(Log(), "debug#00001 ... " + file + "は、色数が" + std::to_string(GetParam().bits) +
                       "ビットのビットマップなので、読み込めません\r\n");
  ExpectPicture(*s, 4, 2, kColours, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Depths, FatalBitCountTest,
    ::testing::Values(FatalCase{"two_bit", 40, 2}, FatalCase{"seven_bit", 40, 7},
                      FatalCase{"two_bit_long_header", 124, 2}, FatalCase{"no_bits", 40, 0},
                      FatalCase{"thirty_three_bit", 40, 33}, FatalCase{"forty_eight_bit", 108, 48}),
    [](const auto& info) { return std::string(info.param.what); });

// What picture programs write: a pixel layout, put behind every kind of header.
struct Format {
  const char* what;
  int bits;
  std::vector<uint32_t> masks;  // red, green, blue[, alpha]: with these the file has bit fields
  int tableEntries;
  uint32_t coloursUsed;
  int redBits, greenBits, blueBits;  // what the file keeps of each colour
};

// The file of a format behind a header of the given size. Bit fields with an alpha mask are
// alpha bit fields (6) where the header has no place for that mask. Without bit fields the
// longer headers still carry the usual 8-8-8-8 masks, as picture programs write them, and
// they mean nothing.
Layout LayoutOf(uint32_t headerSize, const Format& f) {
  Layout l;
  l.bits = f.bits;
  l.headerSize = headerSize;
  l.tableEntries = f.tableEntries;
  l.coloursUsed = f.coloursUsed;
  if (!f.masks.empty()) {
    l.compression = f.masks.size() == 4 && headerSize < 56 ? 6 : 3;
    l.masks = f.masks;
  } else if (headerSize >= 52) {
    l.masks = {0xFF0000, 0xFF00, 0xFF};
    if (headerSize >= 56) l.masks.push_back(0xFF000000);
  }
  return l;
}

const Format kFormats[] = {
    {"8-bit, 256 entries", 8, {}, 256, 0, 8, 8, 8},
    {"8-bit, the 16 entries it uses", 8, {}, 16, 16, 8, 8, 8},
    {"8-bit after bit fields", 8, {0xF800, 0x07E0, 0x001F}, 16, 16, 8, 8, 8},
    {"8-bit after alpha bit fields", 8, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 256, 0, 8, 8, 8},
    {"16-bit plain 1-5-5-5", 16, {}, 0, 0, 5, 5, 5},
    {"16-bit 5-6-5", 16, {0xF800, 0x07E0, 0x001F}, 0, 0, 5, 6, 5},
    {"16-bit 5-5-5", 16, {0x7C00, 0x03E0, 0x001F}, 0, 0, 5, 5, 5},
    {"16-bit 1-5-5-5 with alpha", 16, {0x7C00, 0x03E0, 0x001F, 0x8000}, 0, 0, 5, 5, 5},
    {"16-bit 4-4-4-4", 16, {0x0F00, 0x00F0, 0x000F, 0xF000}, 0, 0, 4, 4, 4},
    {"24-bit", 24, {}, 0, 0, 8, 8, 8},
    {"32-bit plain", 32, {}, 0, 0, 8, 8, 8},
    {"32-bit 8-8-8-8", 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0, 0, 8, 8, 8},
    {"32-bit X8-8-8-8", 32, {0xFF0000, 0xFF00, 0xFF}, 0, 0, 8, 8, 8},
    {"32-bit blue in the low byte", 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, 0, 0, 8, 8, 8},
    {"32-bit 10-10-10", 32, {0x3FF00000, 0xFFC00, 0x3FF}, 0, 0, 8, 8, 8},
};

class HeaderVariantTest : public BitmapFileTest,
                          public ::testing::WithParamInterface<std::tuple<uint32_t, Format>> {};

TEST_P(HeaderVariantTest, ReadsPixelForPixel) {
  const uint32_t headerSize = std::get<0>(GetParam());
  const Format& f = std::get<1>(GetParam());
  const std::vector<Rgb> colours = Cut(f.redBits, f.greenBits, f.blueBits);
  auto s = Surface(5, 4);
  Load(*s, EncodeBmp(5, 3, LayoutOf(headerSize, f), colours));
  EXPECT_EQ(Log(), "");
  ExpectPicture(*s, 5, 3, colours);
}

INSTANTIATE_TEST_SUITE_P(Headers, HeaderVariantTest,
                         ::testing::Combine(::testing::Values(40u, 52u, 56u, 108u, 124u),
                                            ::testing::ValuesIn(kFormats)),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + "_byte_header_" +
                                  TestName(std::get<1>(info.param).what);
                         });

// The bytes a picture program writes for a 4x2 picture of two colours at 8 bits with its
// default header: 124 bytes, the masks and colour space filled in though nothing is masked,
// two table entries, the pixels right after them.
TEST_F(BitmapFileTest, ReadsTheEightBitFilePictureProgramsWriteByDefault) {
  std::vector<uint8_t> bytes = {
      'B',  'M', 0x9A, 0,  0, 0,    0, 0, 0,    0, 0x92, 0, 0, 0,  // file header: pixels at 146
      0x7C, 0,   0,    0,  4, 0,    0, 0, 2,    0, 0,    0, 1, 0, 8, 0,  // 124 bytes, 4x2, 8 bits
      0,    0,   0,    0,  8, 0,    0, 0, 0,    0, 0,    0, 0, 0, 0, 0,  // no compression, 8 bytes
      2,    0,   0,    0,  2, 0,    0, 0,                                // two colours
      0,    0,   0xFF, 0,  0, 0xFF, 0, 0, 0xFF, 0, 0,    0, 0, 0, 0, 0xFF,  // masks
      'B',  'G', 'R',  's'};
  bytes.resize(14 + 108, 0);
  bytes.insert(bytes.end(), {4, 0, 0, 0});
  bytes.resize(14 + 124, 0);
  bytes.insert(bytes.end(), {0x00, 0x00, 0xF8, 0, 0x40, 0xFC, 0x08, 0});  // red, green
  bytes.insert(bytes.end(), {1, 0, 1, 0, 0, 0, 0, 1});  // bottom row, then top row
  ASSERT_EQ(bytes.size(), 154u);
  auto s = Surface(4, 2);
  Load(*s, bytes);
  EXPECT_EQ(Log(), "");
  const uint32_t red = s->MakeColor(255, 0xF8, 0, 0), green = s->MakeColor(255, 0x08, 0xFC, 0x40);
  const uint32_t want[2][4] = {{red, red, red, green}, {green, red, green, red}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(s->GetPixel(x, y), want[y][x]) << x << ", " << y;
  }
}

// A 16-bit 5-6-5 file as picture programs write it: bit fields in a 124-byte header.
TEST_F(BitmapFileTest, ReadsTheFiveSixFiveFilePictureProgramsWrite) {
  std::vector<uint8_t> bytes = {
      'B',  'M',  0x92, 0,  0,    0,    0, 0, 0,    0, 0x8A, 0, 0, 0,  // file header: pixels at 138
      0x7C, 0,    0,    0,  2,    0,    0, 0, 2,    0, 0,    0, 1, 0,
      16,   0,  // 124 bytes, 2x2, 16 bits
      3,    0,    0,    0,  8,    0,    0, 0, 0,    0, 0,    0, 0, 0,
      0,    0,                                 // bit fields, 8 bytes
      0,    0,    0,    0,  0,    0,    0, 0,  //
      0,    0xF8, 0,    0,  0xE0, 0x07, 0, 0, 0x1F, 0, 0,    0, 0, 0,
      0,    0,  // 5-6-5, no alpha
      'B',  'G',  'R',  's'};
  bytes.resize(14 + 124, 0);
  // Bottom row: pure green (six-bit 63), then green 33 with red 1; top: blue 31, red 31.
  bytes.insert(bytes.end(), {0xE0, 0x07, 0x20, 0x0C, 0x1F, 0x00, 0x00, 0xF8});
  auto s = Surface(2, 2);
  Load(*s, bytes);
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(s->GetPixel(0, 1), 63u << 5);
  EXPECT_EQ(s->GetPixel(1, 1), 1u << 11 | 33u << 5);
  EXPECT_EQ(s->GetPixel(0, 0), 31u);
  EXPECT_EQ(s->GetPixel(1, 0), 31u << 11);
}

struct TableCase {
  const char* what;
  uint32_t headerSize;
  int tableEntries;      // written
  uint32_t coloursUsed;  // the field
  int given;             // entries the picture gets; those after it are black
};

void PrintTo(const TableCase& c, std::ostream* os) {
  *os << c.what;
}

class ShortTableTest : public BitmapFileTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(ShortTableTest, EntriesTheFileDoesNotGiveAreBlack) {
  const TableCase& c = GetParam();
  Layout l = Bits(8);
  l.headerSize = c.headerSize;
  l.tableEntries = c.tableEntries;
  l.coloursUsed = c.coloursUsed;
  std::vector<Rgb> want = kColours;
  for (size_t i = static_cast<size_t>(c.given); i < want.size(); ++i) want[i] = Rgb{0, 0, 0};
  auto s = Surface(6, 3);
  Load(*s, EncodeBmp(6, 3, l));
  EXPECT_EQ(Log(), "");
  ExpectPicture(*s, 6, 3, want);
}

INSTANTIATE_TEST_SUITE_P(Tables, ShortTableTest,
                         ::testing::Values(TableCase{"four_used_and_written", 124, 4, 4, 4},
                                           TableCase{"four_used_of_256_written", 40, 256, 4, 4},
                                           TableCase{"four_written_before_the_pixels", 40, 4, 0, 4},
                                           TableCase{"more_used_than_fit_before_the_pixels", 108, 5,
                                                     200, 5},
                                           TableCase{"used_past_256", 40, 256, 1000, 16}),
                         [](const auto& info) { return std::string(info.param.what); });

// A table the file ends inside: the entries it has, black for the rest, and the line for
// the rows that are missing.
TEST_F(BitmapFileTest, TableCutShortKeepsTheEntriesItHas) {
  std::vector<uint8_t> bytes = EncodeBmp(6, 3, Bits(8));
  bytes.resize(14 + 40 + 4 * 3 + 2);
  auto s = Surface(6, 3);
  Load(*s, bytes);
  EXPECT_EQ(Log(), kReadErrorLine);
  ExpectPicture(*s, 6, 3, kColours, 0);
}

struct UnreadCase {
  const char* what;
  int bits;
  uint32_t headerSize;
  uint32_t compression;
  const char* kind;
  bool topDown = false;
};

void PrintTo(const UnreadCase& c, std::ostream* os) {
  *os << c.what;
}

class UnreadFileTest : public BitmapFileTest, public ::testing::WithParamInterface<UnreadCase> {};

// Compressed pixels the loader does not decode (run-length ones at a depth they do not
// have, or stored top-down, which run-length pixels never are) and the short headers of old
// programs are not drawn as if they were plain rows: one line names the file and says why,
// and the surface stays as it was.
TEST_P(UnreadFileTest, NamesTheFileAndLeavesTheSurface) {
  const UnreadCase& c = GetParam();
  std::vector<uint8_t> bytes = EncodeBmp(4, 2, Bits(8));
  bytes[14] = static_cast<uint8_t>(c.headerSize);
  bytes[28] = static_cast<uint8_t>(c.bits);
  bytes[30] = static_cast<uint8_t>(c.compression);
  if (c.topDown) bytes[25] = 0xFF;  // height -2^24 + 2
  const std::string file = folder + "wall1.bmp";
  const std::string archive = folder + "walls.vxa";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  const std::vector<uint8_t> packed = vxa::BuildArchive({{"wall2.bmp", bytes}}, true);
  std::ofstream(archive, std::ios::binary)
      .write(reinterpret_cast<const char*>(packed.data()),
             static_cast<std::streamsize>(packed.size()));
  auto s = Surface(4, 2);
  s->LoadBMP(file);
  s->LoadBMP(archive, "wall2.bmp");
  Load(*s, bytes);
  const std::string why = std::string(c.kind) + "なので、読み込めません\r\n";
  EXPECT_EQ(Log(), "debug#00001 ... " + file + "は、" + why + "debug#00002 ... " + archive +
                       ":wall2.bmpは、" + why + "debug#00003 ... " + why);
  ExpectPicture(*s, 4, 2, kColours, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadFileTest,
    ::testing::Values(
        UnreadCase{"rle8_at_four_bits", 4, 40, 1, "圧縮されたビットマップ(RLE8)"},
        UnreadCase{"rle4_at_eight_bits", 8, 40, 2, "圧縮されたビットマップ(RLE4)"},
        UnreadCase{"rle8_at_24_bits_long_header", 24, 124, 1, "圧縮されたビットマップ(RLE8)"},
        UnreadCase{"rle8_top_down", 8, 40, 1, "トップダウンの圧縮されたビットマップ(RLE8)", true},
        UnreadCase{"rle4_top_down", 4, 124, 2, "トップダウンの圧縮されたビットマップ(RLE4)", true},
        UnreadCase{"jpeg", 0, 124, 4, "圧縮されたビットマップ(JPEG)"},
        UnreadCase{"png", 0, 124, 5, "圧縮されたビットマップ(PNG)"},
        UnreadCase{"unknown", 24, 40, 11, "圧縮されたビットマップ(圧縮形式11)"},
        UnreadCase{"twelve_byte_header", 1, 12, 0, "ヘッダーが12バイトのビットマップ"},
        UnreadCase{"no_header", 24, 0, 0, "ヘッダーが0バイトのビットマップ"}),
    [](const auto& info) { return std::string(info.param.what); });

// On a palette surface a true-colour file goes to the nearest entries, its bit fields read
// from behind the first 40 header bytes whatever the header's length; an 8-bit file gives
// its indices whatever its header.
TEST_F(BitmapFileTest, PaletteSurfacesReadBitFieldsBehindEveryHeader) {
  auto s = PaletteSurface(5, 4);
  auto& palette = Vexa().PaletteEntries();
  palette[1] = video::PaletteEntry{255, 0, 0, 0};
  palette[2] = video::PaletteEntry{0, 255, 0, 0};
  palette[3] = video::PaletteEntry{0, 0, 255, 0};
  palette[4] = video::PaletteEntry{255, 255, 255, 0};
  std::vector<Rgb> pure;
  for (size_t i = 0; i < kColours.size(); ++i) {
    const Rgb c[] = {{0xF8, 0, 0}, {0, 0xFC, 0}, {0, 0, 0xF8}, {0xF8, 0xFC, 0xF8}};
    pure.push_back(c[i % 4]);
  }
  for (uint32_t headerSize : {40u, 56u, 124u}) {
    SCOPED_TRACE(headerSize);
    s->Fill(Rect{0, 0, 5, 4}, 0xEE);
    Layout l = LayoutOf(headerSize, kFormats[5]);  // 5-6-5
    Load(*s, EncodeBmp(4, 3, l, pure));
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 5; ++x) {
        const uint32_t want = y < 3 && x < 4 ? 1 + static_cast<uint32_t>(ColourAt(x, y) % 4) : 0xEE;
        ASSERT_EQ(s->GetPixel(x, y), want) << "at (" << x << ", " << y << ")";
      }
    }
    Load(*s, EncodeBmp(4, 3, LayoutOf(headerSize, kFormats[1])));  // 8-bit, 16 entries
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) {
        const uint32_t want = y >= 1 ? static_cast<uint32_t>(ColourAt(x, y - 1))
                                     : 1 + static_cast<uint32_t>(ColourAt(x, y) % 4);
        ASSERT_EQ(s->GetPixel(x, y), want) << "at (" << x << ", " << y << ")";
      }
    }
  }
  EXPECT_EQ(Log(), "");
}

}  // namespace
}  // namespace pelmora::display::testing
