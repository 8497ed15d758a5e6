#include "tools/sheet/picture_files.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>

namespace pelmora::sheet {

namespace {

void Put16(std::vector<uint8_t>& o, uint32_t v) {
  o.push_back(v & 0xFF);
  o.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& o, uint32_t v) {
  Put16(o, v & 0xFFFF);
  Put16(o, v >> 16);
}
void PutBe32(std::vector<uint8_t>& o, uint32_t v) {
  o.push_back((v >> 24) & 0xFF);
  o.push_back((v >> 16) & 0xFF);
  o.push_back((v >> 8) & 0xFF);
  o.push_back(v & 0xFF);
}
uint32_t Get16(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8);
}
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return Get16(b, at) | (Get16(b, at + 2) << 16);
}

constexpr uint32_t kFileHeader = 14;
constexpr uint32_t kInfoHeader = 40;

uint32_t RowBytes(int width) {
  return (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
}

const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

uint32_t Crc(const uint8_t* p, size_t n, uint32_t crc = 0xFFFFFFFFu) {
  for (size_t i = 0; i < n; ++i) crc = CrcTable()[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

void Chunk(std::vector<uint8_t>& o, const char type[4], const std::vector<uint8_t>& data) {
  PutBe32(o, static_cast<uint32_t>(data.size()));
  size_t start = o.size();
  o.insert(o.end(), type, type + 4);
  o.insert(o.end(), data.begin(), data.end());
  PutBe32(o, Crc(&o[start], o.size() - start) ^ 0xFFFFFFFFu);
}

}  // namespace

std::vector<uint8_t> EncodeBmp(const Image& image) {
  const uint32_t row = RowBytes(image.Width());
  const uint32_t pixels = row * static_cast<uint32_t>(image.Height());
  std::vector<uint8_t> o;
  o.reserve(kFileHeader + kInfoHeader + pixels);
  o.push_back('B');
  o.push_back('M');
  Put32(o, kFileHeader + kInfoHeader + pixels);
  Put16(o, 0);
  Put16(o, 0);
  Put32(o, kFileHeader + kInfoHeader);
  Put32(o, kInfoHeader);
  Put32(o, static_cast<uint32_t>(image.Width()));
  Put32(o, static_cast<uint32_t>(image.Height()));  // positive: bottom-up
  Put16(o, 1);
  Put16(o, 24);
  Put32(o, 0);
  Put32(o, pixels);
  Put32(o, 0);
  Put32(o, 0);
  Put32(o, 0);
  Put32(o, 0);
  for (int y = image.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < image.Width(); ++x) {
      Rgb c = image.Get(x, y);
      o.push_back(c.b);
      o.push_back(c.g);
      o.push_back(c.r);
    }
    for (uint32_t pad = static_cast<uint32_t>(image.Width()) * 3; pad < row; ++pad) o.push_back(0);
  }
  return o;
}

bool DecodeBmp(const std::vector<uint8_t>& b, Image& out, std::string& why) {
  if (b.size() < kFileHeader + kInfoHeader) return why = "shorter than its headers", false;
  if (b[0] != 'B' || b[1] != 'M') return why = "not a BMP", false;
  const uint32_t offset = Get32(b, 10);
  const uint32_t width = Get32(b, 18);
  const uint32_t height = Get32(b, 22);
  if (Get16(b, 28) != 24 || Get32(b, 30) != 0) return why = "not uncompressed 24-bit", false;
  if (width == 0 || height == 0 || width > 4096 || height > 4096)
    return why = "size out of range", false;
  const uint64_t row = RowBytes(static_cast<int>(width));
  if (offset > b.size() || b.size() - offset < row * height)
    return why = "pixel rows run past the end", false;
  out = Image(static_cast<int>(width), static_cast<int>(height));
  for (uint32_t fileRow = 0; fileRow < height; ++fileRow) {
    const size_t at = offset + fileRow * row;
    for (uint32_t x = 0; x < width; ++x)
      out.Set(static_cast<int>(x), static_cast<int>(height - 1 - fileRow),
              {b[at + 3 * x + 2], b[at + 3 * x + 1], b[at + 3 * x]});
  }
  return true;
}

std::vector<uint8_t> EncodePng(const Image& image) {
  std::vector<uint8_t> o = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  PutBe32(ihdr, static_cast<uint32_t>(image.Width()));
  PutBe32(ihdr, static_cast<uint32_t>(image.Height()));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  Chunk(o, "IHDR", ihdr);

  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(image.Height()) * (1 + image.Width() * 3));
  for (int y = 0; y < image.Height(); ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < image.Width(); ++x) {
      Rgb c = image.Get(x, y);
      raw.insert(raw.end(), {c.r, c.g, c.b});
    }
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  size_t pos = 0;
  do {
    const size_t n = std::min<size_t>(65535, raw.size() - pos);
    z.push_back(pos + n == raw.size() ? 1 : 0);
    Put16(z, static_cast<uint32_t>(n));
    Put16(z, static_cast<uint32_t>(~n & 0xFFFF));
    z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
    pos += n;
  } while (pos < raw.size());
  uint32_t a = 1, s = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    s = (s + a) % 65521;
  }
  PutBe32(z, (s << 16) | a);
  Chunk(o, "IDAT", z);
  Chunk(o, "IEND", {});
  return o;
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& why) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    if (!f) return why = "cannot create " + temp, false;
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    f.close();
    if (!f) {
      std::remove(temp.c_str());
      return why = "cannot write " + temp, false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return why = "cannot replace " + path, false;
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t limit,
                   std::string& why) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return why = "cannot open " + path, false;
  bytes.clear();
  char buf[8192];
  while (f.read(buf, sizeof buf) || f.gcount() > 0) {
    bytes.insert(bytes.end(), buf, buf + f.gcount());
    if (bytes.size() > limit) return why = path + " is larger than expected", false;
  }
  return true;
}

}  // namespace pelmora::sheet
