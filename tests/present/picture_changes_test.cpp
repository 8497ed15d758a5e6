// Sending only what changed, without a display: the plan for a picture against the one before,
// and a busy replay's every frame sent into memory as the window sends it to the display
// server, which must then hold exactly the full conversion of that frame.
#include <cstring>
#include <fstream>

#include "busy_replay.h"
#include "platform/app/sdl/picture_changes.h"
#include "platform/app/sdl/rgb565_scaler.h"

namespace pelmora::testing {
namespace {

using platform::ConvertPlanned;
using platform::FrameLayout;
using platform::Picture;
using platform::PictureChanges;
using platform::PictureLayout;
using platform::PixelRect;
using platform::PresentPlan;
using platform::Rgb565Scaler;

constexpr uint64_t kFrameNs = 1'000'000'000ull / 60;
constexpr uint32_t kOpaque = 0xFF000000u;

// A window's 32-bit surface and what the display server was sent of it.
struct MemoryWindow {
  MemoryWindow(int32_t w, int32_t h)
      : width(w),
        height(h),
        surface(size_t(w) * h, 0x12345678u),
        server(size_t(w) * h, 0x9ABCDEF0u) {}
  int32_t width, height;
  std::vector<uint32_t> surface;
  std::vector<uint32_t> server;
  int64_t puts = 0;

  // What the presenter does with a plan: bars when everything goes, the planned conversion,
  // then the sends.
  void Present(const PresentPlan& plan, const Picture& picture, const PictureLayout& layout,
               const Rgb565Scaler& scaler) {
    if (plan.whole) std::fill(surface.begin(), surface.end(), kOpaque);
    ConvertPlanned(plan, picture, layout, scaler, reinterpret_cast<uint8_t*>(surface.data()),
                   width * 4);
    for (const PixelRect& r : plan.send) {
      ASSERT_GE(r.x, 0);
      ASSERT_GE(r.y, 0);
      ASSERT_LE(r.x + r.w, width);
      ASSERT_LE(r.y + r.h, height);
      for (int32_t y = r.y; y < r.y + r.h; ++y)
        std::memcpy(&server[size_t(y) * width + r.x], &surface[size_t(y) * width + r.x],
                    size_t(r.w) * 4);
      ++puts;
    }
  }
};

// The whole window as a full conversion shows the picture: black bars, every pixel converted.
std::vector<uint32_t> FullConversion(const Picture& picture, const PictureLayout& layout,
                                     int32_t width, int32_t height, const Rgb565Scaler& scaler) {
  std::vector<uint32_t> out(size_t(width) * height, kOpaque);
  auto* at = reinterpret_cast<uint8_t*>(out.data()) +
             (ptrdiff_t(layout.area.y) * width + layout.area.x) * 4;
  scaler.Scale(static_cast<const uint8_t*>(picture.pixels), picture.pitch, picture.width,
               picture.height, at, width * 4, layout.scale);
  return out;
}

// The first pixel where the server's copy differs from the full conversion, as text.
std::string FirstDifference(const MemoryWindow& w, const std::vector<uint32_t>& expected) {
  for (size_t i = 0; i < expected.size(); ++i)
    if (w.server[i] != expected[i]) {
      char text[96];
      std::snprintf(text, sizeof text, "(%d, %d): 0x%08X, expected 0x%08X", int(i % w.width),
                    int(i / w.width), w.server[i], expected[i]);
      return text;
    }
  return "";
}

Rgb565Scaler XrgbScaler() {
  return Rgb565Scaler(0xFF0000, 0xFF00, 0xFF, kOpaque);
}

// One picture shown over and over at 60 frames a second: after the first frame nothing is
// sent but the whole refresh once a second.
TEST(PictureChangesTest, AnUnchangedPictureSendsNothingButTheRefreshOnceASecond) {
  std::vector<uint16_t> pixels(320 * 240, 0x1234);
  const Picture picture{pixels.data(), 640, 320, 240};
  const PictureLayout layout = FrameLayout(1920, 1080, 320, 240);
  PictureChanges changes;
  std::vector<int> wholeFrames;
  for (int frame = 0; frame < 181; ++frame) {
    const PresentPlan& plan =
        changes.Plan(picture, layout, 1920, 1080, 5000 + frame * 1'000'000'000ull / 60);
    if (plan.whole) {
      wholeFrames.push_back(frame);
      EXPECT_EQ(plan.send.size(), 1u);
    } else {
      EXPECT_TRUE(plan.send.empty()) << "frame " << frame;
      EXPECT_TRUE(plan.convert.empty()) << "frame " << frame;
    }
  }
  EXPECT_EQ(wholeFrames, (std::vector<int>{0, 60, 120, 180}));
}

// What one change sends: the rows of the tile rows it touches, across the whole window (or the
// picture's width only, when asked), neighbours and rows one tile row apart in one rectangle.
TEST(PictureChangesTest, ChangedTilesBecomeFewRectanglesOfWholeRows) {
  struct Change {
    int32_t x, y;
  };
  struct Case {
    const char* what;
    std::vector<Change> changes;
    bool fullWidth;
    std::vector<PixelRect> convert;  // picture pixels
    std::vector<PixelRect> send;     // on a 1920x1080 window: scale 4 at (320, 60)
  };
  const Case cases[] = {
      {"one pixel", {{5, 5}}, true, {{0, 0, 16, 16}}, {{0, 60, 1920, 64}}},
      {"one pixel, picture's width", {{5, 5}}, false, {{0, 0, 16, 16}}, {{320, 60, 64, 64}}},
      {"two tiles of one row",
       {{5, 20}, {300, 30}},
       true,
       {{0, 16, 304, 16}},
       {{0, 124, 1920, 64}}},
      {"neighbouring tile rows",
       {{40, 15}, {200, 16}},
       false,
       {{32, 0, 16, 16}, {192, 16, 16, 16}},
       {{448, 60, 704, 128}}},
      {"one unchanged tile row between",
       {{0, 0}, {0, 32}},
       true,
       {{0, 0, 16, 16}, {0, 32, 16, 16}},
       {{0, 60, 1920, 192}}},
      {"two unchanged tile rows between",
       {{0, 0}, {0, 48}},
       true,
       {{0, 0, 16, 16}, {0, 48, 16, 16}},
       {{0, 60, 1920, 64}, {0, 252, 1920, 64}}},
      {"the last, partial tile column and row",
       {{319, 239}},
       true,
       {{304, 224, 16, 16}},
       {{0, 956, 1920, 64}}},
  };
  const PictureLayout layout = FrameLayout(1920, 1080, 320, 240);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint16_t> pixels(320 * 240, 0);
    const Picture picture{pixels.data(), 640, 320, 240};
    PictureChanges changes(c.fullWidth);
    ASSERT_TRUE(changes.Plan(picture, layout, 1920, 1080, 0).whole);
    for (const Change& ch : c.changes) pixels[size_t(ch.y) * 320 + ch.x] = 0xFFFF;
    const PresentPlan& plan = changes.Plan(picture, layout, 1920, 1080, kFrameNs);
    EXPECT_FALSE(plan.whole);
    EXPECT_EQ(plan.convert, c.convert);
    EXPECT_EQ(plan.send, c.send);
    // The change is now the picture compared with: the same again sends nothing.
    EXPECT_TRUE(changes.Plan(picture, layout, 1920, 1080, 2 * kFrameNs).send.empty());
  }
}

// Whatever the picture last planned may be wrong about sends everything.
TEST(PictureChangesTest, ANewLayoutSizeOrInvalidationSendsEverything) {
  std::vector<uint16_t> pixels(320 * 240, 7);
  const Picture picture{pixels.data(), 640, 320, 240};
  std::vector<uint16_t> wide(640 * 480, 7);
  const Picture vga{wide.data(), 1280, 640, 480};
  const PictureLayout layout = FrameLayout(1920, 1080, 320, 240);
  struct Case {
    const char* what;
    std::function<const PresentPlan&(PictureChanges&)> next;
  };
  const Case cases[] = {
      {"invalidated (an expose, a change of focus or mode)",
       [&](PictureChanges& c) -> const PresentPlan& {
         c.Invalidate();
         return c.Plan(picture, layout, 1920, 1080, kFrameNs);
       }},
      {"a new layout",
       [&](PictureChanges& c) -> const PresentPlan& {
         return c.Plan(picture, FrameLayout(1280, 1024, 320, 240), 1280, 1024, kFrameNs);
       }},
      {"a picture of another size",
       [&](PictureChanges& c) -> const PresentPlan& {
         return c.Plan(vga, FrameLayout(1920, 1080, 640, 480), 1920, 1080, kFrameNs);
       }},
      {"a clock that went back",
       [&](PictureChanges& c) -> const PresentPlan& {
         return c.Plan(picture, layout, 1920, 1080, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PictureChanges changes;
    ASSERT_TRUE(changes.Plan(picture, layout, 1920, 1080, kFrameNs / 2).whole);
    const PresentPlan& plan = c.next(changes);
    EXPECT_TRUE(plan.whole);
    ASSERT_EQ(plan.send.size(), 1u);
    EXPECT_EQ(plan.send[0].x, 0);
    EXPECT_EQ(plan.send[0].y, 0);
    EXPECT_GE(plan.send[0].w * plan.send[0].h, 1280 * 1024) << "the whole window";
  }
}

// The busy replay, every frame sent as the window sends it: what the server holds is exactly
// the full conversion after each frame, through an expose (the server's copy lost) and a
// change to the 640x480 mode and back. On both window widths the measurements name.
class PresentBusyReplay : public BusyReplayRig {};

TEST_F(PresentBusyReplay, TheServerHoldsTheFullConversionAfterEveryFrame) {
  struct Case {
    int32_t width, height;
    bool fullWidth;
  };
  const Case cases[] = {{1920, 1080, true}, {800, 600, false}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height
                                      << (c.fullWidth ? " whole rows" : " picture's width"));
    if (!first) {
      // A fresh game folder for each.
      app_.reset();
      TearDown();
      SetUp();
    }
    first = false;
    const Rgb565Scaler scaler = XrgbScaler();
    MemoryWindow window(c.width, c.height);
    PictureChanges changes(c.fullWidth);
    int64_t sentPixels = 0, frames = 0;
    std::vector<uint16_t> doubled;
    const bool played = PlayBusy([&](const FramePicture& frame, int32_t n) {
      Picture picture = frame.View();
      // Frames 300 to 399 in the 640x480 mode, stretched.
      const bool vga = n >= 300 && n < 400;
      if (vga) {
        doubled = frame.Doubled();
        picture = Picture{doubled.data(), 1280, 640, 480};
      }
      if (n == 200) {
        // An expose: the server forgot what it showed.
        std::fill(window.server.begin(), window.server.end(), 0x55555555u);
        changes.Invalidate();
      }
      const PictureLayout layout = FrameLayout(c.width, c.height, picture.width, picture.height);
      const PresentPlan& plan = changes.Plan(picture, layout, c.width, c.height, n * kFrameNs);
      for (const PixelRect& r : plan.send) sentPixels += int64_t{r.w} * r.h;
      ++frames;
      window.Present(plan, picture, layout, scaler);
      const std::string diff =
          FirstDifference(window, FullConversion(picture, layout, c.width, c.height, scaler));
      ASSERT_EQ(diff, "") << "after frame " << n;
    });
    EXPECT_TRUE(played);
    EXPECT_GT(frames, 600) << "the busy replay is the benchmark's: long enough to measure";
    std::printf("%dx%d%s: %lld frames, %.1f %% of the window's pixels sent a frame, %.2f puts\n",
                c.width, c.height, c.fullWidth ? "" : " (picture's width)",
                static_cast<long long>(frames),
                100.0 * double(sentPixels) / double(frames) / double(c.width * c.height),
                double(window.puts) / double(frames));
  }
}

// Records the busy replay the benchmark watches (bench/busy/busy.rpl), played headless by the
// replay rig's scripted player on the busy theme: every tech used along the way, so several
// balls, shots and the bombs' chains. Run by hand:
//   PELMORA_RECORD_BUSY=$PWD/bench/busy/busy.rpl build/check/tests/present/test_present
//     --gtest_also_run_disabled_tests --gtest_filter='*RecordTheBusyReplay'
class BusyRecorder : public BusyReplayRig {};

TEST_F(BusyRecorder, DISABLED_RecordTheBusyReplay) {
  const char* out = std::getenv("PELMORA_RECORD_BUSY");
  ASSERT_NE(out, nullptr) << "PELMORA_RECORD_BUSY names the file to write";
  AddBusyTheme();
  const Recording rec = PlayStage(false, 900);
  ASSERT_FALSE(rec.bytes.empty());
  std::printf("%zu frames, %zu bytes\n", rec.frames.size(), rec.bytes.size());
  WriteBytes(out, rec.bytes);
}

}  // namespace
}  // namespace pelmora::testing
