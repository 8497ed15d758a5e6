// Bitmap files as picture programs write them: each file is built here byte for byte from a
// picture of known colours and a description of its layout, loaded, and the whole surface
// compared with what those colours make on it.
#include <gtest/gtest.h>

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

class FatalBitCountTest : public BitmapFileTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(FatalBitCountTest, EndsTheProgramWithTheBitCountLine) {
  const FatalCase& c = GetParam();
  Layout l = Bits(24);
  l.headerSize = c.headerSize;
  std::vector<uint8_t> bytes = EncodeBmp(4, 2, l);
  bytes[28] = static_cast<uint8_t>(c.bits);
  auto s = Surface(4, 2);
  EXPECT_EXIT(Load(*s, bytes), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(Log(),
            "debug#00001 ... "
            "色数が8ビット～32ビットの範囲のビットマップを、LoadBMPには指定してください(Error "
            "Code(1))\r\n");
}

INSTANTIATE_TEST_SUITE_P(Depths, FatalBitCountTest,
                         ::testing::Values(FatalCase{"one_bit", 40, 1},
                                           FatalCase{"four_bit", 40, 4},
                                           FatalCase{"one_bit_long_header", 124, 1},
                                           FatalCase{"no_bits", 40, 0},
                                           FatalCase{"forty_eight_bit", 108, 48}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace pelmora::display::testing
