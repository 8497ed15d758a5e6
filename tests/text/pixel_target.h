// A 16-bit pixel target for the text renderer with a guard border around it and any row
// pitch, so that a test can see every write outside the target.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/video/video_service.h"

namespace pelmora::text::testing {

constexpr uint16_t kPaper = 0x1234;
constexpr uint16_t kGuard = 0xBEEF;

class PixelTarget {
 public:
  // extraPitchBytes is added to the row pitch after the guard columns; odd values give rows
  // that do not start on a pixel boundary.
  PixelTarget(int32_t width, int32_t height, int32_t extraPitchBytes = 0, int32_t guard = 4)
      : width_(width), height_(height), guard_(guard) {
    pitch_ = (width + 2 * guard) * 2 + extraPitchBytes;
    bytes_.resize(static_cast<size_t>(pitch_) * (height + 2 * guard));
    for (size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = GuardByte(i);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) Set(x, y, kPaper);
    desc_.flags = video::kDescWidth | video::kDescHeight;
    desc_.width = static_cast<uint32_t>(width);
    desc_.height = static_cast<uint32_t>(height);
    desc_.pitch = pitch_;
    desc_.format = {video::kPixelRgb, 16, 0xF800, 0x07E0, 0x001F, 0};
    desc_.pixels = Address(0, 0);
  }

  const video::SurfaceDesc& Desc() const { return desc_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  // Any pixel of the store, guard included: x and y from -guard.
  uint16_t At(int32_t x, int32_t y) const {
    uint16_t v = 0;
    std::memcpy(&v, Address(x, y), 2);
    return v;
  }
  void Set(int32_t x, int32_t y, uint16_t v) { std::memcpy(Address(x, y), &v, 2); }

  // Every byte of the guard border and of the padding at the end of the rows is as it was.
  bool GuardUntouched() const {
    for (size_t i = 0; i < bytes_.size(); ++i) {
      const long row = static_cast<long>(i) / pitch_ - guard_;
      const long rowByte = static_cast<long>(i) % pitch_;
      const bool inside =
          row >= 0 && row < height_ && rowByte >= 2 * guard_ && rowByte < 2 * (guard_ + width_);
      if (!inside && bytes_[i] != GuardByte(i)) return false;
    }
    return true;
  }

  // Rows of the target as text: '.' paper, '#' ink, '?' anything else.
  std::string Picture(uint16_t ink) const {
    std::string out;
    for (int32_t y = 0; y < height_; ++y) {
      for (int32_t x = 0; x < width_; ++x) {
        const uint16_t v = At(x, y);
        out += v == kPaper ? '.' : v == ink ? '#' : '?';
      }
      out += '\n';
    }
    return out;
  }

 private:
  static uint8_t GuardByte(size_t i) { return static_cast<uint8_t>(i % 2 ? kGuard >> 8 : kGuard); }
  uint8_t* Address(int32_t x, int32_t y) {
    return bytes_.data() + static_cast<long>(y + guard_) * pitch_ + (x + guard_) * 2;
  }
  const uint8_t* Address(int32_t x, int32_t y) const {
    return bytes_.data() + static_cast<long>(y + guard_) * pitch_ + (x + guard_) * 2;
  }

  int32_t width_, height_, guard_, pitch_;
  std::vector<uint8_t> bytes_;
  video::SurfaceDesc desc_;
};

}  // namespace pelmora::text::testing
