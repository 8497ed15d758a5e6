/*
 * Compares each picture with a packed copy of the one before and turns the differences into a
 * plan. Plan finds the changed span of each tile row, refreshes the copy, then merges spans and
 * hands them to AddSend, which maps them to output pixels; ConvertPlanned carries out the convert
 * half. The copy is updated before anything is drawn, so a caller whose upload or draw fails must
 * call Invalidate, or the lost change may go unplanned until the next whole refresh.
 */
#include "platform/app/sdl/picture_changes.h"

#include <algorithm>
#include <cstring>

#include "platform/app/sdl/rgb565_scaler.h"

namespace pelmora::platform {

namespace {

const uint8_t* Row(const Picture& picture, int32_t y) {
  return static_cast<const uint8_t*>(picture.pixels) + static_cast<ptrdiff_t>(y) * picture.pitch;
}

}  // namespace

void PictureChanges::TakeWhole(const Picture& picture) {
  width_ = picture.width;
  height_ = picture.height;
  // Rows are stored without the source's pitch padding, so row y starts at y * width_.
  last_.resize(static_cast<size_t>(width_) * height_);
  for (int32_t y = 0; y < height_; ++y) {
    std::memcpy(last_.data() + static_cast<size_t>(y) * width_, Row(picture, y),
                static_cast<size_t>(width_) * 2);
  }
}

void PictureChanges::AddSend(const PixelRect& r, const PictureLayout& layout, int32_t outWidth,
                             int32_t outHeight) {
  const int32_t s = layout.scale;
  int32_t left = layout.area.x + r.x * s, right = left + r.w * s;
  int32_t top = layout.area.y + r.y * s, bottom = top + r.h * s;
  if (fullWidthRows_) {
    left = 0;
    right = outWidth;
  }
  // Clamping right against left, not 0, leaves a rectangle wholly off the output empty, and the
  // test below drops it.
  left = std::clamp(left, 0, outWidth);
  right = std::clamp(right, left, outWidth);
  top = std::clamp(top, 0, outHeight);
  bottom = std::clamp(bottom, top, outHeight);
  if (right > left && bottom > top)
    plan_.send.push_back(PixelRect{left, top, right - left, bottom - top});
}

const PresentPlan& PictureChanges::Plan(const Picture& picture, const PictureLayout& layout,
                                        int32_t outWidth, int32_t outHeight, uint64_t nowNs) {
  plan_.convert.clear();
  plan_.send.clear();
  // A time before lastWholeNs_ would wrap in the unsigned subtraction; the last test makes a clock
  // that went back force a whole plan.
  const bool trusted = valid_ && picture.width == width_ && picture.height == height_ &&
                       layout == layout_ && outWidth == outWidth_ && outHeight == outHeight_ &&
                       nowNs - lastWholeNs_ < kRefreshNs && nowNs >= lastWholeNs_;
  if (!trusted) {
    TakeWhole(picture);
    valid_ = true;
    lastWholeNs_ = nowNs;
    layout_ = layout;
    outWidth_ = outWidth;
    outHeight_ = outHeight;
    plan_.whole = true;
    plan_.convert.push_back(PixelRect{0, 0, width_, height_});
    plan_.send.push_back(PixelRect{0, 0, outWidth, outHeight});
    return plan_;
  }
  plan_.whole = false;

  // Each tile row: the span from its first changed tile to its last.
  const int32_t tilesAcross = (width_ + kTile - 1) / kTile;
  std::vector<bool> changed(static_cast<size_t>(tilesAcross));
  for (int32_t top = 0; top < height_; top += kTile) {
    const int32_t bottom = std::min(top + kTile, height_);
    std::fill(changed.begin(), changed.end(), false);
    // Starting values that cross, so last < first means no tile in this row changed.
    int32_t first = tilesAcross, last = -1;
    for (int32_t y = top; y < bottom; ++y) {
      const uint8_t* now = Row(picture, y);
      const uint16_t* was = last_.data() + static_cast<size_t>(y) * width_;
      for (int32_t t = 0; t < tilesAcross; ++t) {
        if (changed[t]) continue;
        const int32_t x = t * kTile;
        const size_t bytes = static_cast<size_t>(std::min(kTile, width_ - x)) * 2;
        if (std::memcmp(now + 2 * x, was + x, bytes) != 0) {
          changed[t] = true;
          first = std::min(first, t);
          last = std::max(last, t);
        }
      }
    }
    if (last < first) continue;
    const int32_t left = first * kTile;
    // The last tile may be cut short: a width of 40 has three tiles, and right is 40, not 48.
    const int32_t right = std::min((last + 1) * kTile, width_);
    plan_.convert.push_back(PixelRect{left, top, right - left, bottom - top});
    // Tiles outside the span compared equal, so copying the span alone makes the copy match the
    // picture again.
    for (int32_t y = top; y < bottom; ++y) {
      std::memcpy(last_.data() + static_cast<size_t>(y) * width_ + left, Row(picture, y) + 2 * left,
                  static_cast<size_t>(right - left) * 2);
    }
  }

  // Neighbouring tile rows go to the server as one rectangle; so do rows with one unchanged
  // tile row between them, which costs less to copy again than a put of its own.
  for (size_t i = 0; i < plan_.convert.size();) {
    PixelRect group = plan_.convert[i];
    size_t j = i + 1;
    // A group at y 0 of height 16 takes in a span at y 32 (32 <= 0 + 16 + 16) and grows to height
    // 48; a span at y 48 would start a new group.
    while (j < plan_.convert.size() && plan_.convert[j].y <= group.y + group.h + kTile) {
      const PixelRect& next = plan_.convert[j];
      const int32_t left = std::min(group.x, next.x);
      const int32_t right = std::max(group.x + group.w, next.x + next.w);
      group = PixelRect{left, group.y, right - left, next.y + next.h - group.y};
      ++j;
    }
    AddSend(group, layout, outWidth, outHeight);
    i = j;
  }
  return plan_;
}

// Unchanged pixels inside a merged send rectangle are not converted here, so unless the plan is
// whole the target must still hold the previous frame.
void ConvertPlanned(const PresentPlan& plan, const Picture& picture, const PictureLayout& layout,
                    const Rgb565Scaler& scaler, uint8_t* target, ptrdiff_t targetPitch) {
  const int32_t s = layout.scale;
  for (const PixelRect& r : plan.convert) {
    const uint8_t* src = static_cast<const uint8_t*>(picture.pixels) +
                         static_cast<ptrdiff_t>(r.y) * picture.pitch +
                         static_cast<ptrdiff_t>(r.x) * 2;
    uint8_t* dst = target + static_cast<ptrdiff_t>(layout.area.y + r.y * s) * targetPitch +
                   static_cast<ptrdiff_t>(layout.area.x + r.x * s) * 4;
    scaler.Scale(src, picture.pitch, r.w, r.h, dst, targetPitch, s);
  }
}

}  // namespace pelmora::platform
