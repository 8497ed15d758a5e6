/*
 * Runs xwd through a pipe, gathers its whole output in memory, checks the header and converts the
 * pixels to 0xRRGGBB; a separate function writes such a picture as a binary PPM. Header fields are
 * read big-endian, while pixel bytes follow the order the header gives. The caller's Screenshot is
 * touched only after the checks pass, so a failed capture leaves its old contents.
 */
#include "screen_capture.h"

#include <cstdio>

namespace pelmora::testing {

namespace {

uint32_t BigEndian32(const std::vector<uint8_t>& data, size_t at) {
  return (uint32_t{data[at]} << 24) | (uint32_t{data[at + 1]} << 16) |
         (uint32_t{data[at + 2]} << 8) | data[at + 3];
}

// Counts the zero bits below the mask's lowest set bit: 0xFF00 gives 8. A zero mask returns 0;
// without that test the loop would not end.
int Shift(uint32_t mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

bool SaveScreenshot(const Screenshot& shot, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", shot.width, shot.height);
  for (uint32_t v : shot.pixels) {
    const uint8_t rgb[3] = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                            static_cast<uint8_t>(v)};
    std::fwrite(rgb, 1, 3, f);
  }
  // Closing flushes what is still buffered, so a failure of that last write is reported too.
  return std::fclose(f) == 0;
}

bool CaptureScreen(Screenshot& shot, std::string& error) {
  FILE* pipe = popen("xwd -root -silent", "r");
  if (!pipe) {
    error = "cannot run xwd";
    return false;
  }
  std::vector<uint8_t> data;
  uint8_t buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    data.insert(data.end(), buffer, buffer + n);
  // popen succeeds even if the shell finds no xwd; the exit status reveals it. The 100 bytes are
  // the 25 header fields, which keeps the reads below in range.
  if (pclose(pipe) != 0 || data.size() < 100) {
    error = "xwd failed";
    return false;
  }
  // The header is 25 big-endian 32-bit fields, then the window name, then the colour map.
  const uint32_t headerSize = BigEndian32(data, 0);
  const uint32_t format = BigEndian32(data, 8);
  const uint32_t width = BigEndian32(data, 16);
  const uint32_t height = BigEndian32(data, 20);
  const uint32_t byteOrder = BigEndian32(data, 28);
  const uint32_t bitsPerPixel = BigEndian32(data, 44);
  const uint32_t bytesPerLine = BigEndian32(data, 48);
  const uint32_t redMask = BigEndian32(data, 56);
  const uint32_t greenMask = BigEndian32(data, 60);
  const uint32_t blueMask = BigEndian32(data, 64);
  const uint32_t colours = BigEndian32(data, 76);
  if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || height == 0 ||
      width > 16384 || height > 16384) {
    error = "unexpected xwd format " + std::to_string(format) + " " + std::to_string(bitsPerPixel) +
            " " + std::to_string(width) + "x" + std::to_string(height) + " of " +
            std::to_string(data.size()) + " bytes";
    return false;
  }
  // Pixels follow the colour map, at 12 bytes an entry.
  const size_t start = size_t{headerSize} + size_t{colours} * 12;
  const uint32_t bytesPerPixel = bitsPerPixel / 8;
  // Rows may be padded, so bytesPerLine can exceed the pixels' own bytes and is the step between
  // rows.
  if (data.size() < start + size_t{bytesPerLine} * height || bytesPerLine < width * bytesPerPixel) {
    error = "short xwd output";
    return false;
  }
  shot.width = static_cast<int>(width);
  shot.height = static_cast<int>(height);
  shot.pixels.assign(size_t{width} * height, 0);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = &data[start + size_t{y} * bytesPerLine + size_t{x} * bytesPerPixel];
      uint32_t v = 0;
      for (uint32_t i = 0; i < bytesPerPixel; ++i) {
        // Order 0 puts the lowest byte first, so it is read backwards: 33 22 11 00 becomes
        // 0x00112233.
        const uint32_t byte = p[byteOrder == 0 ? bytesPerPixel - 1 - i : i];
        v = (v << 8) | byte;
      }
      const uint32_t r = (v & redMask) >> Shift(redMask);
      const uint32_t g = (v & greenMask) >> Shift(greenMask);
      const uint32_t b = (v & blueMask) >> Shift(blueMask);
      shot.pixels[size_t{y} * width + x] = (r << 16) | (g << 8) | b;
    }
  }
  return true;
}

}  // namespace pelmora::testing
