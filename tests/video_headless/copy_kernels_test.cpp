// Copies and fills of every shape give exactly what a pixel-by-pixel copy gives: the copy
// kernels work several pixels at a time, so widths around their step, odd positions, keys in
// any pattern, scaling and overlap within one surface are where they could go wrong.
#include <gtest/gtest.h>

#include <vector>

#include "platform/video/headless/headless_video_system.h"

namespace pelmora::video::headless {
namespace {

constexpr uint32_t kKey = 0x1234;

class CopyKernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(system.CreateDisplay(nullptr, display), kOk);
    ASSERT_EQ(display->SetCooperativeLevel(nullptr, false), kOk);
    source = Offscreen(40, 8);
    target = Offscreen(96, 20);
    // Every third pixel or so is the key, in no regular pattern; the rest all differ.
    Paint(*source, 1, true);
    ASSERT_EQ(source->SetColorKey(kKey), kOk);
  }

  std::shared_ptr<HeadlessSurface> Offscreen(uint32_t w, uint32_t h) {
    SurfaceDesc desc;
    desc.flags = kDescCaps | kDescWidth | kDescHeight;
    desc.width = w;
    desc.height = h;
    desc.caps = kCapsOffscreenPlain;
    std::shared_ptr<Surface> out;
    EXPECT_EQ(display->CreateSurface(desc, out), kOk);
    return std::static_pointer_cast<HeadlessSurface>(out);
  }

  static void Paint(HeadlessSurface& s, uint32_t seed, bool withKeys) {
    SurfaceDesc desc;
    ASSERT_EQ(s.Lock(desc, 0), kOk);
    for (uint32_t y = 0; y < desc.height; ++y) {
      auto* row = static_cast<uint8_t*>(desc.pixels) + y * desc.pitch;
      for (uint32_t x = 0; x < desc.width; ++x) {
        seed = seed * 1664525u + 1013904223u;
        uint16_t v = static_cast<uint16_t>(seed >> 16);
        if (v == kKey || (withKeys && (seed >> 8) % 3 == 0)) v = withKeys ? kKey : v ^ 1;
        row[2 * x] = static_cast<uint8_t>(v);
        row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
      }
    }
    ASSERT_EQ(s.Unlock(), kOk);
  }

  static std::vector<uint32_t> Pixels(const MemorySurface& s) {
    std::vector<uint32_t> out;
    for (uint32_t y = 0; y < s.Height(); ++y)
      for (uint32_t x = 0; x < s.Width(); ++x) out.push_back(s.PixelAt(x, y));
    return out;
  }

  // What copying src (pixels as they were) into dst of target does, one pixel at a time.
  static std::vector<uint32_t> Expected(std::vector<uint32_t> before, uint32_t width,
                                        const std::vector<uint32_t>& from, uint32_t fromWidth,
                                        const Rect& dst, const Rect& src, bool keyed) {
    const int64_t dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    const int64_t sw = src.right - src.left, sh = src.bottom - src.top;
    std::vector<uint32_t> after = before;
    for (int64_t y = 0; y < dh; ++y) {
      for (int64_t x = 0; x < dw; ++x) {
        const int64_t sx = src.left + x * sw / dw, sy = src.top + y * sh / dh;
        const uint32_t v = from[sy * fromWidth + sx];
        if (keyed && v == kKey) continue;
        after[(dst.top + y) * width + dst.left + x] = v;
      }
    }
    return after;
  }

  HeadlessVideoSystem system;
  std::shared_ptr<Display> display;
  std::shared_ptr<HeadlessSurface> source;
  std::shared_ptr<HeadlessSurface> target;
};

TEST_F(CopyKernelTest, CopiesOfAnyWidthAndPlaceMatchAPixelByPixelCopy) {
  for (bool keyed : {false, true}) {
    for (int32_t width : {1, 2, 7, 8, 9, 15, 16, 17, 24, 33, 40}) {
      for (int32_t left : {0, 1, 3, 8}) {
        SCOPED_TRACE(::testing::Message()
                     << (keyed ? "keyed" : "opaque") << " width " << width << " at " << left);
        Paint(*target, 99, false);
        const Rect src{40 - width, 1, 40, 7};
        const auto expected = Expected(Pixels(*target), 96, Pixels(*source), 40,
                                       Rect{left, 2, left + width, 8}, src, keyed);
        ASSERT_EQ(target->BltFast(left, 2, source.get(), &src,
                                  kBltFastWait | (keyed ? kBltFastSrcColorKey : 0)),
                  kOk);
        EXPECT_EQ(Pixels(*target), expected);
      }
    }
  }
}

TEST_F(CopyKernelTest, ScaledCopiesMatchAPixelByPixelCopy) {
  struct Case {
    Rect dst, src;
  };
  const Case cases[] = {
      {{0, 0, 80, 16}, {0, 0, 40, 8}},    // twice the size both ways
      {{3, 1, 63, 13}, {0, 0, 40, 8}},    // one and a half, at an odd place
      {{5, 2, 25, 6}, {0, 0, 40, 8}},     // halved
      {{1, 0, 96, 3}, {7, 2, 26, 5}},     // wide and flat, from inside the source
      {{10, 4, 11, 20}, {20, 0, 21, 8}},  // one column, stretched down
  };
  for (bool keyed : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message()
                   << (keyed ? "keyed" : "opaque") << " to " << c.dst.left << "," << c.dst.top
                   << " " << c.dst.right - c.dst.left << "x" << c.dst.bottom - c.dst.top);
      Paint(*target, 5, false);
      const auto expected = Expected(Pixels(*target), 96, Pixels(*source), 40, c.dst, c.src, keyed);
      ASSERT_EQ(
          target->Blt(&c.dst, source.get(), &c.src, kBltWait | (keyed ? kBltKeySrc : 0), nullptr),
          kOk);
      EXPECT_EQ(Pixels(*target), expected);
    }
  }
}

// A copy within one surface reads the pixels as they were before it began, however the
// rectangles overlap.
TEST_F(CopyKernelTest, OverlappingCopiesWithinASurfaceReadThePixelsFromBefore) {
  const Rect srcRect{0, 0, 30, 6};
  for (int32_t shift : {1, 5, 9}) {
    for (bool keyed : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (keyed ? "keyed" : "opaque") << " shift " << shift);
      Paint(*source, 1, true);
      const auto before = Pixels(*source);
      const Rect dst{shift, 1, shift + 30, 7};
      const auto expected = Expected(before, 40, before, 40, dst, srcRect, keyed);
      ASSERT_EQ(source->BltFast(shift, 1, source.get(), &srcRect,
                                kBltFastWait | (keyed ? kBltFastSrcColorKey : 0)),
                kOk);
      EXPECT_EQ(Pixels(*source), expected);
    }
  }
}

TEST_F(CopyKernelTest, FillsCoverExactlyTheirRectangle) {
  BltFx fx;
  fx.fillColor = 0xBEEF;
  const Rect rects[] = {{0, 0, 96, 20}, {3, 2, 4, 3},  {1, 1, 18, 19},
                        {9, 5, 42, 6},  {7, 4, 7, 10}, {10, 6, 30, 6}};  // the last two empty
  for (const Rect& r : rects) {
    SCOPED_TRACE(::testing::Message()
                 << r.left << "," << r.top << " to " << r.right << "," << r.bottom);
    Paint(*target, 3, false);
    std::vector<uint32_t> expected = Pixels(*target);
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) expected[y * 96 + x] = 0xBEEF;
    ASSERT_EQ(target->Blt(&r, nullptr, nullptr, kBltColorFill | kBltWait, &fx), kOk);
    EXPECT_EQ(Pixels(*target), expected);
  }
}

}  // namespace
}  // namespace pelmora::video::headless
