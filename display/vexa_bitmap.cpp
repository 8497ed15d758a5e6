// Bitmap files in and out of surfaces. Pictures are drawn at the surface's bottom-left, row
// by row, converted pixel by pixel to the surface's format; a damaged file writes one log
// line and leaves the surface as far as it got, never reading or writing outside a buffer.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "archive/little_endian.h"
#include "archive/stream.h"
#include "archive/vxarc.h"
#include "display/vexa.h"
#include "display/vexa_debug.h"
#include "display/vexa_gen_surface.h"
#include "platform/app/atomic_file.h"

namespace pelmora::display {

namespace {

constexpr const char* kReadError = "LoadBMP中に、読み込みエラーが発生しました";
constexpr const char* kNotBmp = "不正なBMPファイルです";
constexpr const char* kBadBitmap = "不正なビットマップです";
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kColorTableSize = 1024;
constexpr uint32_t kOffBits8 = kFileHeaderSize + kInfoHeaderSize + kColorTableSize;  // 1078
constexpr uint32_t kOffBitsRgb = kFileHeaderSize + kInfoHeaderSize;                  // 54

bool ReadExactly(Stream& s, void* dst, size_t n) {
  return s.Read(dst, n) == n;
}

struct InfoHeader {
  int32_t width;
  uint32_t height;  // taken as unsigned: a top-down file reads as very tall
  uint16_t bitCount;
  uint32_t compression;
};

InfoHeader ParseInfo(const uint8_t* info) {
  return InfoHeader{static_cast<int32_t>(Le32(info + 4)), Le32(info + 8), Le16(info + 14),
                    Le32(info + 16)};
}

// Bytes of one stored row: padded to a multiple of four.
int64_t RowSize(int64_t width, int64_t bytesPerPixel) {
  return (width * bytesPerPixel + 3) & ~3;
}

// The palette entry nearest to a colour.
uint8_t NearestEntry(const std::array<video::PaletteEntry, 256>& palette, int r, int g, int b) {
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (int i = 0; i < 256; ++i) {
    const int dr = palette[i].red - r, dg = palette[i].green - g, db = palette[i].blue - b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

// A whole true-colour bitmap, read as picture programs read one: 16-bit (5-5-5 or with its
// masks), 24- or 32-bit, uncompressed or with bit fields, bottom-up or top-down.
// Pixels come out top row first as 0x00RRGGBB.
bool DecodeTrueColour(Stream& stream, int32_t& width, int32_t& height,
                      std::vector<uint32_t>& pixels) {
  if (!stream.Seek(0)) return false;
  uint8_t head[kFileHeaderSize + kInfoHeaderSize];
  if (!ReadExactly(stream, head, sizeof head) || head[0] != 'B' || head[1] != 'M') return false;
  const uint32_t offBits = Le32(head + 10);
  const uint8_t* info = head + kFileHeaderSize;
  const uint32_t infoSize = Le32(info);
  const int32_t w = static_cast<int32_t>(Le32(info + 4));
  const int32_t h = static_cast<int32_t>(Le32(info + 8));
  const uint16_t bits = Le16(info + 14);
  const uint32_t compression = Le32(info + 16);
  if (infoSize < kInfoHeaderSize || w <= 0 || h == 0 || h == std::numeric_limits<int32_t>::min()) {
    return false;
  }
  if (bits != 16 && bits != 24 && bits != 32) return false;
  const bool bitFields = compression == 3;
  if (compression != 0 && !(bitFields && bits != 24)) return false;
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bits == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  if (bitFields) {
    uint8_t m[12];
    if (!stream.Seek(kFileHeaderSize + infoSize) || !ReadExactly(stream, m, sizeof m)) {
      return false;
    }
    for (int i = 0; i < 3; ++i) masks[i] = Le32(m + 4 * i);
  }
  const int64_t rows = h < 0 ? -static_cast<int64_t>(h) : h;
  const int64_t bpp = bits / 8;
  const int64_t rowSize = RowSize(w, bpp);
  // The data must be there before anything is allocated for it.
  if (offBits > stream.Size() || rows > (stream.Size() - offBits) / rowSize) {
    return false;
  }
  if (!stream.Seek(offBits)) return false;

  struct Channel {
    uint32_t mask;
    int shift;
    uint32_t max;
  };
  Channel ch[3];
  for (int i = 0; i < 3; ++i) {
    const uint32_t m = masks[i];
    int shift = 0;
    while (m && !((m >> shift) & 1u)) ++shift;
    ch[i] = Channel{m, shift, m ? m >> shift : 0};
  }
  auto scale = [](const Channel& c, uint32_t v) -> uint32_t {
    if (!c.max) return 0;
    return static_cast<uint32_t>(
        (static_cast<uint64_t>((v & c.mask) >> c.shift) * 255 + c.max / 2) / c.max);
  };

  width = w;
  height = static_cast<int32_t>(rows);
  pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(rows), 0);
  std::vector<uint8_t> row(static_cast<size_t>(rowSize));
  for (int64_t i = 0; i < rows; ++i) {
    if (!ReadExactly(stream, row.data(), row.size())) return false;
    const int64_t y = h < 0 ? i : rows - 1 - i;
    uint32_t* out = pixels.data() + y * w;
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* p = row.data() + x * bpp;
      if (bits == 24) {
        out[x] = static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
      } else {
        const uint32_t v = bits == 16 ? Le16(p) : Le32(p);
        out[x] = scale(ch[0], v) << 16 | scale(ch[1], v) << 8 | scale(ch[2], v);
      }
    }
  }
  return true;
}

}  // namespace

void TVexaGenSurface::LoadBMP(const std::string& fileName) {
  std::unique_ptr<Stream> stream = FileStream::Open(fileName);
  if (!stream) {
    VexaDebugLog(fileName + "が、見つかりません");
    return;
  }
  LoadBMP(*stream);
}

void TVexaGenSurface::LoadBMP(const std::string& archiveName, const std::string& entryName) {
  // The line keeps the layer's own text; the reader's reason follows it, so a player with a
  // damaged archive can tell what is wrong with it.
  const std::string failed = "アーカイブからのビットマップの読み取りに失敗しました";
  std::unique_ptr<MemoryStream> stream;
  try {
    stream = ReadArchiveEntry(archiveName, entryName);
  } catch (const std::exception& e) {
    VexaDebugLog(failed + ": " + e.what());
    return;
  }
  if (!stream) {
    VexaDebugLog(failed);
    return;
  }
  LoadBMP(*stream);
}

void TVexaGenSurface::LoadBMP(Stream& stream) {
  if (IsLost()) return;
  uint8_t fileHeader[kFileHeaderSize];
  if (!ReadExactly(stream, fileHeader, sizeof fileHeader)) {
    VexaDebugLog("ビットマップの読みこみ中に、エラーが発生しました");
    return;
  }
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') {
    VexaDebugLog(kNotBmp);
    return;
  }
  const uint32_t offBits = Le32(fileHeader + 10);
  uint8_t info[kInfoHeaderSize];
  if (!ReadExactly(stream, info, sizeof info)) {
    VexaDebugLog(kReadError);
    return;
  }
  const InfoHeader header = ParseInfo(info);
  if (header.bitCount < 8 || header.bitCount > 32) {
    VexaCheck(1, "色数が8ビット～32ビットの範囲のビットマップを、LoadBMPには指定してください");
    return;
  }
  const uint32_t fileBpp = header.bitCount / 8;
  const uint32_t surfaceBpp = PaletteIndexed() ? 1 : surfaceDesc_.format.bitCount / 8;
  if (surfaceBpp < 1 || surfaceBpp > 4) return;  // no pixel format to convert to

  if (surfaceBpp == 1 && fileBpp > 1) {
    // A true-colour picture on a palette surface: mapped to the nearest palette colours and
    // drawn from the top-left (the row-by-row loads below start at the bottom-left).
    int32_t w = 0, h = 0;
    std::vector<uint32_t> picture;
    if (!DecodeTrueColour(stream, w, h, picture)) {
      VexaDebugLog(kBadBitmap);
      return;
    }
    video::SurfaceDesc dc;
    if (VexaCheck(surface_->GetDC(dc), "サーフェスのデバイスコンテキストの取得に失敗しました"))
      return;
    const auto& palette =
        owner_ ? owner_->PaletteEntries() : std::array<video::PaletteEntry, 256>{};
    const int32_t cw = std::min<int64_t>(w, dc.width);
    const int32_t chh = std::min<int64_t>(h, dc.height);
    for (int32_t y = 0; y < chh; ++y) {
      uint8_t* out = static_cast<uint8_t*>(dc.pixels) + static_cast<ptrdiff_t>(y) * dc.pitch;
      for (int32_t x = 0; x < cw; ++x) {
        const uint32_t c = picture[static_cast<size_t>(y) * w + x];
        out[x] = NearestEntry(palette, (c >> 16) & 255, (c >> 8) & 255, c & 255);
      }
    }
    surface_->ReleaseDC();
    return;
  }

  // Up to 256 colour-table entries follow the header. A true-colour file has none, and a
  // small one may end before 1024 bytes: take what is there (entries it lacks are black)
  // rather than refusing a sound picture; the rows say whether the file is complete.
  uint8_t colorTable[kColorTableSize] = {};
  stream.Read(colorTable, sizeof colorTable);
  if (!stream.Seek(offBits)) {
    VexaDebugLog(kReadError);
    return;
  }
  if (header.width < 0) {
    VexaDebugLog(kNotBmp);
    return;
  }
  const int64_t fileRowSize = RowSize(header.width, fileBpp);
  const int64_t convertedRowSize = RowSize(header.width, surfaceBpp);
  // A row longer than the rest of the stream cannot be read: say so before allocating it.
  if (fileRowSize > stream.Remaining()) {
    VexaDebugLog(kReadError);
    return;
  }

  video::SurfaceDesc desc;
  if (VexaCheck(surface_->Lock(desc, video::kLockWait),
                "LoadBMP中にサーフェスがロックできませんでした")) {
    return;
  }
  std::vector<uint8_t> fileRow(static_cast<size_t>(fileRowSize));
  std::vector<uint8_t> converted(static_cast<size_t>(convertedRowSize));
  const bool raw = surfaceBpp == 1;
  const size_t copyLength =
      static_cast<size_t>(std::min<int64_t>(raw ? fileRowSize : convertedRowSize, desc.pitch));
  const uint32_t rows = std::min(desc.height, header.height);
  bool ok = true;
  for (uint32_t row = 0; row < rows; ++row) {
    // The file's first row is the picture's bottom: it goes to the surface's last row.
    uint8_t* dest = static_cast<uint8_t*>(desc.pixels) +
                    static_cast<ptrdiff_t>(desc.height - 1 - row) * desc.pitch;
    if (!ReadExactly(stream, fileRow.data(), fileRow.size())) {
      ok = false;
      break;
    }
    if (!raw) {
      uint8_t* out = converted.data();
      const uint8_t* in = fileRow.data();
      for (int32_t x = 0; x < header.width; ++x, in += fileBpp, out += surfaceBpp) {
        uint32_t pixel;
        switch (fileBpp) {
          case 1: {
            const uint8_t* e = colorTable + 4 * in[0];
            pixel = MakeColor(255, e[2], e[1], e[0]);
            break;
          }
          case 2: {
            // 16-bit files are 1-5-5-5; widen each part to eight bits first.
            const uint32_t w = Le16(in);
            pixel = MakeColor(
                static_cast<uint8_t>((w >> 15) << 7), static_cast<uint8_t>(((w >> 10) & 31) << 3),
                static_cast<uint8_t>(((w >> 5) & 31) << 3), static_cast<uint8_t>((w & 31) << 3));
            break;
          }
          case 3:
            pixel = MakeColor(255, in[2], in[1], in[0]);
            break;
          default: {
            const uint32_t v = Le32(in);
            pixel = MakeColor(static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v));
            break;
          }
        }
        for (uint32_t i = 0; i < surfaceBpp; ++i) out[i] = static_cast<uint8_t>(pixel >> (8 * i));
      }
    }
    if (copyLength) std::memcpy(dest, raw ? fileRow.data() : converted.data(), copyLength);
  }
  if (!ok) {
    VexaDebugLog(kReadError);
    surface_->Unlock();
    return;
  }
  VexaCheck(surface_->Unlock(), "LoadBMP中にサーフェスがアンロックできませんでした");
}

void TVexaGenSurface::SaveBMP(const std::string& fileName) {
  if (IsLost() || !owner_) return;
  const std::string cannotCreate = "ファイル" + fileName + "を作れません";

  uint32_t bpp = static_cast<uint32_t>(std::max(owner_->GetDesktopBitDepth(), 0)) / 8;
  if (bpp == 0) {
    VexaDebugLog("TVexaGenSurface.SaveBMPの実行に失敗しました、サポートしていない色モードです。");
    return;
  }
  if (bpp > 1) bpp = 3;
  const uint32_t width = static_cast<uint32_t>(std::max(width_, 0));
  const uint32_t height = static_cast<uint32_t>(std::max(height_, 0));
  const uint32_t rowSize = static_cast<uint32_t>(RowSize(width, bpp));
  const uint32_t offBits = bpp == 1 ? kOffBits8 : kOffBitsRgb;

  // The whole file is made in memory (a screen is a few hundred kilobytes) and then replaces
  // its name in one step, so that a failed save leaves the old file (or none), never a torn one.
  std::vector<uint8_t> bytes(offBits + static_cast<size_t>(height) * rowSize, 0);
  uint8_t* head = bytes.data();
  head[0] = 'B';
  head[1] = 'M';
  PutLe32(&head[2], offBits + height * rowSize);
  PutLe32(&head[10], offBits);
  uint8_t* info = &head[kFileHeaderSize];
  PutLe32(info, kInfoHeaderSize);
  PutLe32(info + 4, width);
  PutLe32(info + 8, height);
  PutLe16(info + 12, 1);
  PutLe16(info + 14, bpp * 8);
  PutLe32(info + 20, height * rowSize);
  PutLe32(info + 32, bpp == 1 ? 256 : 0);
  if (bpp == 1) {
    // The desktop has no palette of its own here: the component's entries are the palette
    // in either mode.
    uint8_t* table = info + kInfoHeaderSize;
    for (const video::PaletteEntry& e : owner_->PaletteEntries()) {
      *table++ = e.blue;
      *table++ = e.green;
      *table++ = e.red;
      *table++ = 0;
    }
  }

  video::SurfaceDesc desc;
  Lock(desc);
  uint8_t* row = bytes.data() + offBits;
  for (int64_t y = static_cast<int64_t>(height) - 1; y >= 0; --y, row += rowSize) {
    if (bpp == 3) {
      for (uint32_t x = 0; x < width; ++x) {
        const uint32_t c =
            owner_->PixelToRGB(GetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y)));
        row[3 * x] = static_cast<uint8_t>(c >> 16);
        row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
        row[3 * x + 2] = static_cast<uint8_t>(c);
      }
    } else if (desc.pixels && y < static_cast<int64_t>(desc.height)) {
      // Palette indices as they are, as much of the row as the memory holds.
      const size_t n = std::min<size_t>(width, static_cast<size_t>(std::max(desc.pitch, 0)));
      std::memcpy(row, static_cast<const uint8_t*>(desc.pixels) + y * desc.pitch, n);
    }
  }
  Unlock();

  try {
    platform::WriteFileAtomically(fileName, bytes.data(), bytes.size());
  } catch (const platform::EFileWriteError& e) {
    // The layer's own text, then the system's reason: a full disk reads differently from a
    // folder the player may not write.
    VexaDebugLog(cannotCreate + ": " + e.Reason());
  }
}

}  // namespace pelmora::display
