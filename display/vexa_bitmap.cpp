// Bitmap files in and out of surfaces. Pictures are drawn at the surface's bottom-left, row
// by row, converted pixel by pixel to the surface's format; a damaged file writes one log
// line and leaves the surface as far as it got, never reading or writing outside a buffer.
// Only the part of a picture that lands on the surface is read into memory: the rest of a
// wide row is stepped over, so what a header claims never sets how much is allocated.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>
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

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitFields = 3;
constexpr uint32_t kBiAlphaBitFields = 6;

// What the information header (and the masks that may follow its first 40 bytes) says about
// the pixels.
struct InfoHeader {
  uint32_t size;
  int32_t width;
  uint32_t height;  // bottom-up rows; read as signed, a negative height is a top-down file
  uint16_t bitCount;
  uint32_t compression;
  uint32_t coloursUsed;

  bool TopDown() const { return static_cast<int32_t>(height) < 0; }
  // Rows of the picture, whichever way up they are stored.
  int64_t Rows() const {
    return TopDown() ? -static_cast<int64_t>(static_cast<int32_t>(height)) : height;
  }
  bool RunLength() const {
    return (compression == kBiRle8 && bitCount == 8) || (compression == kBiRle4 && bitCount == 4);
  }
};

InfoHeader ParseInfo(const uint8_t* info) {
  return InfoHeader{Le32(info),      static_cast<int32_t>(Le32(info + 4)),
                    Le32(info + 8),  Le16(info + 14),
                    Le32(info + 16), Le32(info + 32)};
}

bool HasBitFields(const InfoHeader& h) {
  return h.compression == kBiBitFields || h.compression == kBiAlphaBitFields;
}

// The depths picture programs write: two and sixteen colours, and every count from 8 bits
// to 32 that the loader has always taken (one between the usual ones is read as the whole
// bytes in it, 12 bits as 8, as it always has been).
bool ReadableBitCount(uint16_t bits) {
  return bits == 1 || bits == 4 || (bits >= 8 && bits <= 32);
}

// Palette indices: 1, 4 and 8 bits (and the counts below 16 read as 8).
bool Indexed(uint16_t bits) {
  return bits < 16;
}

// Masks sit right after the first 40 bytes of the information header: inside it when it is
// the 52-, 56-, 108- or 124-byte kind, after it when it is the 40-byte one. The alpha mask
// is there with alpha bit fields or a header of 56 bytes or more.
int MaskCount(const InfoHeader& h) {
  if (!HasBitFields(h)) return 0;
  return h.compression == kBiAlphaBitFields || h.size >= 56 ? 4 : 3;
}

// The colour table follows the whole header and any masks after it.
int64_t ColourTableStart(const InfoHeader& h) {
  return std::max<int64_t>(kFileHeaderSize + static_cast<int64_t>(h.size),
                           kFileHeaderSize + kInfoHeaderSize + 4 * MaskCount(h));
}

// Why a file with this header is not read, or empty when it is read.
std::string UnreadableKind(const InfoHeader& h) {
  if (h.size < kInfoHeaderSize) {
    return "ヘッダーが" + std::to_string(h.size) + "バイトのビットマップ";
  }
  if (h.compression == kBiRgb || HasBitFields(h)) return "";
  static const char* const kNames[] = {"", "RLE8", "RLE4", "", "JPEG", "PNG"};
  const std::string name = h.compression < 6 ? kNames[h.compression] : "";
  const std::string compressed =
      "圧縮されたビットマップ(" +
      (name.empty() ? "圧縮形式" + std::to_string(h.compression) : name) + ")";
  // Run-length pixels are stored bottom-up; a top-down file cannot have them.
  if (h.RunLength()) return h.TopDown() ? "トップダウンの" + compressed : "";
  return compressed;
}

// The line of a file the loader turns away: which file (when the stream has a name) and why.
void Refuse(const std::string& sourceName, const std::string& kind) {
  VexaDebugLog((sourceName.empty() ? "" : sourceName + "は、") + kind + "なので、読み込めません");
}

// One colour component of a pixel under its mask, widened to 8 bits as the 1-5-5-5 reading
// does it (shifted left, so 5-5-5 and 5-6-5 parts come back exactly on a 5-6-5 surface); a
// component of more than 8 bits keeps its top 8.
class MaskedPart {
 public:
  explicit MaskedPart(uint32_t mask) : mask_(mask) {
    if (!mask) return;
    while (!((mask >> shift_) & 1u)) ++shift_;
    int top = 31;
    while (!((mask >> top) & 1u)) --top;
    bits_ = top - shift_ + 1;
  }
  bool Present() const { return mask_ != 0; }
  uint8_t Of(uint32_t pixel) const {
    if (!mask_) return 0;
    const uint32_t v = (pixel & mask_) >> shift_;
    return static_cast<uint8_t>(bits_ >= 8 ? v >> (bits_ - 8) : v << (8 - bits_));
  }

 private:
  uint32_t mask_;
  int shift_ = 0;
  int bits_ = 0;
};

// Bytes of one stored row: padded to a multiple of four.
int64_t RowSize(int64_t width, int64_t bytesPerPixel) {
  return (width * bytesPerPixel + 3) & ~3;
}

// Bytes of one stored row of a file: whole bytes per pixel from 8 bits on, packed below.
int64_t FileRowSize(int64_t width, uint16_t bits) {
  if (bits < 8) return (width * bits + 31) / 32 * 4;
  return RowSize(width, bits / 8);
}

// The palette index of pixel x of a packed row of 1 or 4 bits (leftmost pixel in the high
// bits of its byte).
uint8_t PackedIndex(const uint8_t* row, int64_t x, uint16_t bits) {
  if (bits == 1) return (row[x >> 3] >> (7 - (x & 7))) & 1;
  return (row[x >> 1] >> (x & 1 ? 0 : 4)) & 15;
}

// The low bytes of a pixel value, little-endian, as the surface stores them.
void StorePixel(uint8_t* out, uint32_t pixel, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(pixel >> (8 * i));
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

// The top-left corner, at most maxWidth by maxHeight, of a true-colour bitmap read as
// picture programs read one: 16-bit (5-5-5 or with its masks), 24- or 32-bit, uncompressed
// or with bit fields, bottom-up or top-down. The whole picture must be in the stream, but
// only the corner is read. Pixels come out top row first as 0x00RRGGBB; width and height
// are the corner's.
bool DecodeTrueColour(Stream& stream, int64_t maxWidth, int64_t maxHeight, int32_t& width,
                      int32_t& height, std::vector<uint32_t>& pixels) {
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
  const bool bitFields = compression == kBiBitFields || compression == kBiAlphaBitFields;
  if (compression != kBiRgb && !(bitFields && bits != 24)) return false;
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bits == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  if (bitFields) {
    uint8_t m[12];
    if (!stream.Seek(kFileHeaderSize + kInfoHeaderSize) || !ReadExactly(stream, m, sizeof m)) {
      return false;
    }
    for (int i = 0; i < 3; ++i) masks[i] = Le32(m + 4 * i);
  }
  const int64_t rows = h < 0 ? -static_cast<int64_t>(h) : h;
  const int64_t bpp = bits / 8;
  const int64_t rowSize = RowSize(w, bpp);
  // The data must be there before anything is read of it.
  if (offBits > stream.Size() || rows > (stream.Size() - offBits) / rowSize) {
    return false;
  }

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

  const int64_t cw = std::max<int64_t>(0, std::min<int64_t>(w, maxWidth));
  const int64_t chh = std::max<int64_t>(0, std::min<int64_t>(rows, maxHeight));
  width = static_cast<int32_t>(cw);
  height = static_cast<int32_t>(chh);
  pixels.assign(static_cast<size_t>(cw * chh), 0);
  std::vector<uint8_t> row(static_cast<size_t>(cw * bpp));
  for (int64_t y = 0; y < chh; ++y) {
    // Picture row y (from the top) is stored y rows in when top-down, from the end when not.
    const int64_t stored = h < 0 ? y : rows - 1 - y;
    if (!stream.Seek(offBits + stored * rowSize) || !ReadExactly(stream, row.data(), row.size())) {
      return false;
    }
    uint32_t* out = pixels.data() + y * cw;
    for (int64_t x = 0; x < cw; ++x) {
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

// Reads run-length pixels a block at a time: an instruction is two bytes, and a read of the
// stream for each would be a system call apiece.
class ByteSource {
 public:
  explicit ByteSource(Stream& stream) : stream_(stream) {}
  bool Next(uint8_t& b) {
    if (at_ == end_) {
      end_ = stream_.Read(block_.data(), block_.size());
      at_ = 0;
      if (end_ == 0) return false;
    }
    b = block_[at_++];
    return true;
  }

 private:
  Stream& stream_;
  std::array<uint8_t, 4096> block_{};
  size_t at_ = 0;
  size_t end_ = 0;
};

// Decodes RLE8 or RLE4 pixels: put(x, y, index) for each pixel of the first `rows` rows
// (counted from the bottom) and the first `width` columns; pixels that runs or moves put
// beyond those are dropped, and a run never wraps into the next row. What the stream skips
// (a move, a row or the picture ended early) is left as it was. False when the stream ends
// before the picture does.
template <typename Put>
bool DecodeRunLength(ByteSource& in, bool fourBit, int64_t width, int64_t rows, Put put) {
  int64_t x = 0, y = 0;
  while (y < rows) {
    uint8_t count, value;
    if (!in.Next(count) || !in.Next(value)) return false;
    if (count > 0) {
      // A run of count pixels; in 4 bits they take the byte's two halves by turns.
      for (int64_t i = 0, n = std::min<int64_t>(count, width - x); i < n; ++i) {
        put(x + i, y, fourBit ? static_cast<uint8_t>(i & 1 ? value & 15 : value >> 4) : value);
      }
      x += count;
      continue;
    }
    switch (value) {
      case 0:  // end of the row
        x = 0;
        ++y;
        break;
      case 1:  // end of the picture
        return true;
      case 2: {  // move right and up
        uint8_t dx, dy;
        if (!in.Next(dx) || !in.Next(dy)) return false;
        x += dx;
        y += dy;
        break;
      }
      default: {
        // value pixels as they are, padded to a whole number of 16-bit words.
        uint8_t b = 0;
        for (int i = 0; i < value; ++i) {
          if ((!fourBit || i % 2 == 0) && !in.Next(b)) return false;
          const uint8_t index = fourBit ? static_cast<uint8_t>(i % 2 ? b & 15 : b >> 4) : b;
          if (x < width) put(x, y, index);
          ++x;
        }
        const int bytes = fourBit ? (value + 1) / 2 : value;
        if (bytes % 2 && !in.Next(b)) return false;
        break;
      }
    }
  }
  return true;
}

// Holds a surface locked for the loader and unlocks it however the load ends.
class LockedSurface {
 public:
  explicit LockedSurface(video::Surface& surface) : surface_(surface) {}
  ~LockedSurface() {
    if (locked_) surface_.Unlock();
  }
  LockedSurface(const LockedSurface&) = delete;
  LockedSurface& operator=(const LockedSurface&) = delete;

  video::Result Lock(video::SurfaceDesc& desc) {
    const video::Result r = surface_.Lock(desc, video::kLockWait);
    locked_ = r == video::kOk;
    return r;
  }
  video::Result Unlock() {
    locked_ = false;
    return surface_.Unlock();
  }

 private:
  video::Surface& surface_;
  bool locked_ = false;
};

}  // namespace

void TVexaGenSurface::LoadBMP(const std::string& fileName) {
  std::unique_ptr<Stream> stream = FileStream::Open(fileName);
  if (!stream) {
    VexaDebugLog(fileName + "が、見つかりません");
    return;
  }
  LoadBMP(*stream, fileName, BitmapOrigin::kPlayersFile);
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
  LoadBMP(*stream, archiveName + ":" + entryName, BitmapOrigin::kPackaged);
}

void TVexaGenSurface::LoadBMP(Stream& stream, const std::string& sourceName, BitmapOrigin origin) {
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
  // Compressed pixels we do not decode and the old short headers are not drawn at all: read
  // as plain rows they would only give noise. The line says which file and why.
  const std::string unreadable = UnreadableKind(header);
  if (!unreadable.empty()) {
    Refuse(sourceName, unreadable);
    return;
  }
  if (!ReadableBitCount(header.bitCount)) {
    // The game cannot run without its own pictures; a player's picture only leaves its
    // surface as it was.
    if (origin == BitmapOrigin::kPlayersFile) {
      Refuse(sourceName, "色数が" + std::to_string(header.bitCount) + "ビットのビットマップ");
      return;
    }
    VexaCheck(1, "色数が8ビット～32ビットの範囲のビットマップを、LoadBMPには指定してください");
    return;
  }
  // Red, green, blue and alpha masks; read with bit fields only, as without them 16-bit
  // pixels are 1-5-5-5 and 32-bit ones 8-8-8-8 whatever a long header holds.
  uint32_t masks[4] = {};
  const int maskCount = MaskCount(header);
  if (maskCount) {
    uint8_t m[16];
    if (!ReadExactly(stream, m, 4 * static_cast<size_t>(maskCount))) {
      VexaDebugLog(kReadError);
      return;
    }
    for (int i = 0; i < maskCount; ++i) masks[i] = Le32(m + 4 * i);
  }
  const uint16_t bits = header.bitCount;
  const bool indexed = Indexed(bits);
  const uint32_t fileBpp = bits / 8;  // 0 for the packed depths
  const uint32_t surfaceBpp = PaletteIndexed() ? 1 : surfaceDesc_.format.bitCount / 8;
  if (surfaceBpp < 1 || surfaceBpp > 4) return;  // no pixel format to convert to

  if (surfaceBpp == 1 && !indexed) {
    // A true-colour picture on a palette surface: mapped to the nearest palette colours and
    // drawn from the top-left (the row-by-row loads below start at the bottom-left).
    int32_t w = 0, h = 0;
    std::vector<uint32_t> picture;
    if (!DecodeTrueColour(stream, surfaceDesc_.width, surfaceDesc_.height, w, h, picture)) {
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

  const bool raw = surfaceBpp == 1;
  // An indexed file's colour table follows its header: as many entries as the colours-used
  // field says (all 256 when it says none), and no more than fit before the pixel data. A
  // pixel naming an entry the file does not have is black, as is one whose entry the file
  // ends before; the rows say whether the file is complete.
  std::array<uint32_t, 256> colours{};
  if (indexed && !raw) {
    uint8_t colorTable[kColorTableSize] = {};
    const int64_t tableStart = ColourTableStart(header);
    int64_t entries =
        header.coloursUsed == 0 || header.coloursUsed > 256 ? 256 : header.coloursUsed;
    if (offBits > tableStart) entries = std::min<int64_t>(entries, (offBits - tableStart) / 4);
    if (stream.Seek(tableStart)) stream.Read(colorTable, static_cast<size_t>(entries) * 4);
    for (size_t i = 0; i < colours.size(); ++i) {
      const uint8_t* e = colorTable + 4 * i;
      colours[i] = MakeColor(255, e[2], e[1], e[0]);
    }
  }
  if (!stream.Seek(offBits)) {
    VexaDebugLog(kReadError);
    return;
  }
  if (header.width < 0) {
    VexaDebugLog(kNotBmp);
    return;
  }
  const int64_t fileRowSize = FileRowSize(header.width, bits);
  if (!header.RunLength()) {
    // A row no file of this size can hold is the header's fault, not a cut file's.
    if (fileRowSize > stream.Size()) {
      Refuse(sourceName, "幅" + std::to_string(header.width) +
                             "ピクセルの1行がファイルに収まらないビットマップ");
      return;
    }
    if (fileRowSize > stream.Remaining()) {
      VexaDebugLog(kReadError);
      return;
    }
  }

  LockedSurface lock(*surface_);
  video::SurfaceDesc desc;
  if (VexaCheck(lock.Lock(desc), "LoadBMP中にサーフェスがロックできませんでした")) return;
  const int64_t surfaceRows = desc.height;
  const int64_t pitch = std::max<int32_t>(desc.pitch, 0);
  uint8_t* const pixels = static_cast<uint8_t*>(desc.pixels);
  bool ok = true;

  if (header.RunLength()) {
    // Straight onto the surface, clipped to it: bottom row first, at the surface's last row.
    const int64_t width =
        std::min<int64_t>({header.width, static_cast<int64_t>(desc.width), pitch / surfaceBpp});
    const int64_t rows = std::min(header.Rows(), surfaceRows);
    ByteSource in(stream);
    ok = DecodeRunLength(in, bits == 4, width, rows, [&](int64_t x, int64_t y, uint8_t index) {
      uint8_t* p = pixels + (surfaceRows - 1 - y) * pitch + x * surfaceBpp;
      if (raw) {
        *p = index;
      } else {
        StorePixel(p, colours[index], surfaceBpp);
      }
    });
  } else {
    // Each row as much as the surface takes, cut at the pitch. Bottom-up rows of whole bytes
    // a pixel, the files the loader has always read, keep their padding to four bytes as
    // stored: the bytes of the file row (palette indices on a palette surface) or of the
    // converted row, whose fill is zero. Packed and top-down rows give only their pixels.
    // Only what is copied is read; the rest of the row is stepped over.
    const bool topDown = header.TopDown();
    const bool copyFileBytes = raw && bits >= 8;
    const bool padded = bits >= 8 && !topDown;
    const int64_t copyLength = std::min(!padded         ? header.width * surfaceBpp
                                        : copyFileBytes ? fileRowSize
                                                        : RowSize(header.width, surfaceBpp),
                                        pitch);
    const int64_t pixelCount =
        std::min<int64_t>(header.width, (copyLength + surfaceBpp - 1) / surfaceBpp);
    const int64_t readLength = copyFileBytes ? copyLength
                               : bits < 8    ? (pixelCount * bits + 7) / 8
                                             : pixelCount * fileBpp;
    std::vector<uint8_t> fileRow(static_cast<size_t>(readLength));
    std::vector<uint8_t> converted(
        static_cast<size_t>(std::max(copyLength, pixelCount * surfaceBpp)));
    const bool bitFields = maskCount > 0;
    const MaskedPart red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);

    // Stored row i lands on surface row destRow(i): the first one stored is the picture's
    // bottom (bottom-up) or its top (top-down). A taller picture loses its top rows.
    const int64_t rows = header.Rows();
    const int64_t first = topDown ? std::max<int64_t>(0, rows - surfaceRows) : 0;
    const int64_t last = topDown ? rows : std::min(rows, surfaceRows);
    const auto destRow = [&](int64_t i) {
      return topDown ? surfaceRows - rows + i : surfaceRows - 1 - i;
    };
    int64_t rowStart = offBits;
    if (first > 0) {
      // Rows above the surface are stepped over; they must be in the file all the same.
      if (fileRowSize > 0 && first > (stream.Size() - rowStart) / fileRowSize) {
        ok = false;
      } else {
        rowStart += first * fileRowSize;
      }
    }
    for (int64_t i = first; ok && i < last; ++i) {
      // A row the file ends inside is not drawn at all.
      if (fileRowSize > stream.Size() - rowStart || !stream.Seek(rowStart) ||
          !ReadExactly(stream, fileRow.data(), fileRow.size())) {
        ok = false;
        break;
      }
      rowStart += fileRowSize;
      if (!copyFileBytes) {
        uint8_t* out = converted.data();
        const uint8_t* in = fileRow.data();
        for (int64_t x = 0; x < pixelCount; ++x, out += surfaceBpp) {
          if (bits < 8) {
            const uint8_t index = PackedIndex(fileRow.data(), x, bits);
            if (raw) {
              *out = index;
            } else {
              StorePixel(out, colours[index], surfaceBpp);
            }
            continue;
          }
          uint32_t pixel;
          switch (fileBpp) {
            case 1:
              pixel = colours[in[0]];
              break;
            case 2: {
              const uint32_t w = Le16(in);
              if (bitFields) {
                // Without an alpha mask the picture is opaque.
                pixel = MakeColor(alpha.Present() ? alpha.Of(w) : 255, red.Of(w), green.Of(w),
                                  blue.Of(w));
                break;
              }
              // Plain 16-bit files are 1-5-5-5; widen each part to eight bits first.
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
              if (bitFields) {
                // Without an alpha mask the top byte is the alpha, as in plain 32-bit files.
                pixel = MakeColor(alpha.Present() ? alpha.Of(v) : static_cast<uint8_t>(v >> 24),
                                  red.Of(v), green.Of(v), blue.Of(v));
                break;
              }
              pixel = MakeColor(static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                                static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v));
              break;
            }
          }
          in += fileBpp;
          StorePixel(out, pixel, surfaceBpp);
        }
      }
      if (copyLength) {
        std::memcpy(pixels + destRow(i) * pitch, copyFileBytes ? fileRow.data() : converted.data(),
                    static_cast<size_t>(copyLength));
      }
    }
  }
  if (!ok) {
    VexaDebugLog(kReadError);
    return;  // the lock lets go of the surface
  }
  VexaCheck(lock.Unlock(), "LoadBMP中にサーフェスがアンロックできませんでした");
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
