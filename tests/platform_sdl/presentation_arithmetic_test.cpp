// The arithmetic under the window's presentation, without a display: where the picture goes
// and what the bars are, the pointer's way back, the 5-6-5 conversion with replication, the
// beat of flips without a retrace, and the choice of route.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/app/sdl/frame_pacer.h"
#include "platform/app/sdl/picture_layout.h"
#include "platform/app/sdl/present_route.h"
#include "platform/app/sdl/rgb565_scaler.h"

namespace pelmora::platform {
namespace {

TEST(PictureLayoutTest, TheLargestWholeScaleThatFitsCentred) {
  struct Case {
    int32_t outW, outH, frameW, frameH;
    PictureLayout expected;
  };
  const Case cases[] = {
      {1280, 1024, 320, 240, {4, {0, 32, 1280, 960}}},
      {640, 480, 320, 240, {2, {0, 0, 640, 480}}},
      {1920, 1080, 640, 480, {2, {320, 60, 1280, 960}}},
      {1279, 960, 320, 240, {3, {159, 120, 960, 720}}},  // one pixel short of 4
      {800, 600, 640, 480, {1, {80, 60, 640, 480}}},
      {600, 400, 640, 480, {1, {-20, -40, 640, 480}}},  // smaller than the mode: scale 1
      {500, 300, 0, 0, {1, {0, 0, 500, 300}}},          // no mode: the whole output
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.frameW << "x" << c.frameH << " on " << c.outW << "x" << c.outH);
    const PictureLayout got = FrameLayout(c.outW, c.outH, c.frameW, c.frameH);
    EXPECT_EQ(got.scale, c.expected.scale);
    EXPECT_EQ(got.area, c.expected.area);
  }
}

// The bars and the picture together cover every output pixel exactly once.
TEST(PictureLayoutTest, BarsAndPictureTileTheOutput) {
  struct Case {
    int32_t outW, outH, frameW, frameH;
    int bars;
  };
  const Case cases[] = {{1280, 1024, 320, 240, 2}, {1920, 1080, 640, 480, 4},
                        {1000, 480, 320, 240, 2},  {640, 480, 320, 240, 0},
                        {600, 400, 640, 480, 0},   {700, 400, 640, 480, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.frameW << "x" << c.frameH << " on " << c.outW << "x" << c.outH);
    const PictureLayout layout = FrameLayout(c.outW, c.outH, c.frameW, c.frameH);
    const LetterboxBars bars = BarsAround(layout, c.outW, c.outH);
    EXPECT_EQ(bars.count, c.bars);
    std::vector<int> covered(static_cast<size_t>(c.outW) * c.outH, 0);
    auto cover = [&](const PixelRect& r) {
      for (int32_t y = std::max(r.y, 0); y < std::min(r.y + r.h, c.outH); ++y)
        for (int32_t x = std::max(r.x, 0); x < std::min(r.x + r.w, c.outW); ++x)
          ++covered[static_cast<size_t>(y) * c.outW + x];
    };
    cover(layout.area);
    for (int i = 0; i < bars.count; ++i) cover(bars.rects[i]);
    EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](int n) { return n == 1; }));
  }
}

TEST(PictureLayoutTest, PointerPositionsMapToTheBlockUnderThem) {
  const PictureLayout layout = FrameLayout(1280, 1024, 320, 240);  // scale 4 from (0, 32)
  struct Case {
    int32_t x, y;
    Point expected;
  };
  const Case cases[] = {
      {0, 32, {0, 0}},  {3, 35, {0, 0}}, {4, 36, {1, 1}},         {1279, 991, {319, 239}},
      {0, 31, {0, -1}}, {0, 0, {0, -8}}, {1279, 992, {319, 240}},
  };
  for (const Case& c : cases) {
    const Point p = OutputToPicture(layout, c.x, c.y);
    EXPECT_EQ(p.x, c.expected.x) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.expected.y) << c.x << "," << c.y;
  }
  // Left of a picture that starts inside the output is left of its first pixel, not on it.
  const PictureLayout centred = FrameLayout(1920, 1080, 640, 480);  // scale 2 from (320, 60)
  EXPECT_EQ(OutputToPicture(centred, 319, 60).x, -1);
  // And back: the centre of the block, which maps to the same pixel again.
  for (const Point m : {Point{0, 0}, Point{17, 200}, Point{639, 479}}) {
    const Point out = PictureToOutput(centred, m.x, m.y);
    EXPECT_EQ(out.x, 320 + m.x * 2 + 1);
    EXPECT_EQ(out.y, 60 + m.y * 2 + 1);
    const Point again = OutputToPicture(centred, out.x, out.y);
    EXPECT_EQ(again.x, m.x);
    EXPECT_EQ(again.y, m.y);
  }
}

TEST(Rgb565ScalerTest, ConvertsToTheWindowFormatsChannelOrder) {
  struct Case {
    uint32_t r, g, b, a;
    uint16_t in;
    uint32_t out;
  };
  const Case cases[] = {
      {0xFF0000, 0xFF00, 0xFF, 0, 0x0000, 0x000000},
      {0xFF0000, 0xFF00, 0xFF, 0, 0xFFFF, 0xFFFFFF},
      {0xFF0000, 0xFF00, 0xFF, 0, 0xF800, 0xFF0000},
      {0xFF0000, 0xFF00, 0xFF, 0, 0x07E0, 0x00FF00},
      // 16/31, 32/63 and 16/31 of full, rounded: 132, 130, 132.
      {0xFF0000, 0xFF00, 0xFF, 0, 0x8410, 0x848284},
      {0xFF0000, 0xFF00, 0xFF, 0xFF000000, 0x001F, 0xFF0000FF},  // alpha opaque
      {0xFF, 0xFF00, 0xFF0000, 0xFF000000, 0xF800, 0xFF0000FF},  // ABGR: red lowest
      {0xFF000000, 0xFF0000, 0xFF00, 0, 0x07E0, 0x00FF0000},     // RGBX
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Rgb565Scaler::Supports(c.r, c.g, c.b));
    EXPECT_EQ(Rgb565Scaler(c.r, c.g, c.b, c.a).Convert(c.in), c.out) << std::hex << c.in;
  }
  EXPECT_FALSE(Rgb565Scaler::Supports(0xF800, 0x07E0, 0x001F));      // a 16-bit window
  EXPECT_FALSE(Rgb565Scaler::Supports(0x3FF00000, 0xFFC00, 0x3FF));  // 10 bits a channel
}

// Each picture pixel becomes a scale x scale block; nothing outside the blocks is written.
TEST(Rgb565ScalerTest, ReplicatesEveryPixelIntoItsBlock) {
  const Rgb565Scaler scaler(0xFF0000, 0xFF00, 0xFF, 0);
  constexpr uint32_t kUntouched = 0xDEADBEEF;
  for (int32_t scale : {1, 2, 3, 4, 5}) {
    for (int32_t width : {1, 3, 7}) {
      SCOPED_TRACE(::testing::Message() << width << " wide at scale " << scale);
      const int32_t height = 3;
      const int32_t srcPitch = width * 2 + 6;  // rows padded, as surfaces are
      std::vector<uint8_t> src(static_cast<size_t>(srcPitch) * height);
      for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 37 + 11);
      const int32_t dstWidth = width * scale + 5;  // the block sits inside a larger surface
      std::vector<uint32_t> dst(static_cast<size_t>(dstWidth) * (height * scale + 2), kUntouched);
      const ptrdiff_t dstPitch = dstWidth * 4;
      scaler.Scale(src.data(), srcPitch, width, height,
                   reinterpret_cast<uint8_t*>(dst.data() + dstWidth + 2), dstPitch, scale);
      for (int32_t y = 0; y < height * scale + 2; ++y) {
        for (int32_t x = 0; x < dstWidth; ++x) {
          const int32_t bx = x - 2, by = y - 1;
          uint32_t expected = kUntouched;
          if (bx >= 0 && by >= 0 && bx < width * scale && by < height * scale) {
            uint16_t v;
            std::memcpy(&v, &src[static_cast<size_t>(by / scale) * srcPitch + (bx / scale) * 2], 2);
            expected = scaler.Convert(v);
          }
          ASSERT_EQ(dst[static_cast<size_t>(y) * dstWidth + x], expected) << x << "," << y;
        }
      }
    }
  }
}

TEST(FramePacerTest, FlipsKeepOneRefreshApartWithoutCatchingUp) {
  FramePacer pacer(16);
  struct Step {
    uint64_t now, wait;
  };
  // The caller sleeps what it is told, so each flip comes no sooner than the last one went.
  const Step steps[] = {
      {1000, 0},   // the first flip goes at once; the next is due at 1016
      {1004, 12},  // early: waits for 1016
      {1020, 12},  // goes at 1032
      {1050, 0},   // late, but by less than a period: goes now, the beat stays (1064 next)
      {1060, 4},  {1100, 0},  // a whole period late: no hurrying to catch up, a new beat from here
      {1101, 15},
  };
  for (const Step& s : steps) EXPECT_EQ(pacer.Wait(s.now), s.wait) << "at " << s.now;
  EXPECT_EQ(FramePacer::PeriodForRate(75), 1'000'000'000ull / 75);
  EXPECT_EQ(FramePacer::PeriodForRate(0), FramePacer::PeriodForRate(60));
}

TEST(PresentRouteTest, TheUsersSayFirstThenWhatTheServerOffers) {
  struct Case {
    const char* name;
    RouteFacts facts;
    PresentRoute route;
    bool confirm;
  };
  auto facts = [](const char* accel, const char* driver, const char* libgl, const char* gallium,
                  bool dri) {
    RouteFacts f;
    f.framebufferAcceleration = accel;
    f.renderDriver = driver;
    f.libglAlwaysSoftware = libgl;
    f.galliumDriver = gallium;
    f.directRenderingOffered = dri;
    return f;
  };
  using R = PresentRoute;
  const Case cases[] = {
      {"virtual server", facts("", "", "", "", false), R::kWindowSurface, false},
      {"direct rendering offered", facts("", "", "", "", true), R::kRenderer, true},
      {"acceleration off", facts("0", "", "", "", true), R::kWindowSurface, false},
      {"acceleration false", facts("false", "", "", "", true), R::kWindowSurface, false},
      {"acceleration asked for", facts("1", "", "", "", false), R::kRenderer, false},
      {"renderer named", facts("", "opengl", "", "", false), R::kRenderer, false},
      {"Mesa in software", facts("", "", "1", "", true), R::kWindowSurface, false},
      {"Mesa software off", facts("", "", "0", "", true), R::kRenderer, true},
      {"llvmpipe asked for", facts("", "", "", "llvmpipe", true), R::kWindowSurface, false},
      {"softpipe asked for", facts("", "", "", "softpipe", true), R::kWindowSurface, false},
      {"hardware gallium", facts("", "", "", "radeonsi", true), R::kRenderer, true},
  };
  for (const Case& c : cases) {
    const RouteChoice choice = ChooseRoute(c.facts);
    EXPECT_EQ(choice.route, c.route) << c.name;
    EXPECT_EQ(choice.confirmWithGl, c.confirm) << c.name;
  }
}

TEST(PresentRouteTest, SoftwareRasterisersAreKnownByName) {
  for (const char* software :
       {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer", "swrast",
        "SWR (LLVM 12.0.0, 256 bits)", "D3D12 (Microsoft Basic Render Driver)", ""}) {
    EXPECT_FALSE(HardwareGlRenderer(software)) << software;
  }
  for (const char* hardware :
       {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)",
        "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "NVIDIA GeForce GTX 1060/PCIe/SSE2", "virgl"}) {
    EXPECT_TRUE(HardwareGlRenderer(hardware)) << hardware;
  }
}

}  // namespace
}  // namespace pelmora::platform
