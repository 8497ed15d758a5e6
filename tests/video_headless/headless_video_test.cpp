// The in-memory display service: keyed copies, fills, the lock and busy rules, loss, the
// flip chain, and the knobs tests rely on (refused video memory, failing operations).
#include "platform/video/headless/headless_video_system.h"

#include <gtest/gtest.h>

#include <climits>

namespace pelmora::video::headless {
namespace {

using Op = MemorySurface::Op;

// Each test gets a fresh system and one windowed display. The desktop is left at its default,
// which these tests treat as 16-bit: colours such as 0xF800 fit a pixel.
class HeadlessVideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These are ASSERTs because every test uses display straight away; a fatal failure in SetUp
    // keeps the test body from running.
    ASSERT_EQ(system.CreateDisplay(nullptr, display), kOk);
    ASSERT_EQ(display->SetCooperativeLevel(nullptr, false), kOk);
  }

  // Hands back the concrete type so that tests can read PixelAt, Format and Caps. The static cast
  // holds as long as the surfaces come from this fixture's headless display.
  std::shared_ptr<HeadlessSurface> Offscreen(uint32_t w, uint32_t h,
                                             uint32_t caps = kCapsOffscreenPlain) {
    SurfaceDesc desc;
    desc.flags = kDescCaps | kDescWidth | kDescHeight;
    desc.width = w;
    desc.height = h;
    desc.caps = caps;
    std::shared_ptr<Surface> out;
    // EXPECT rather than ASSERT: the fatal macros return without a value, so they only compile in
    // functions returning void.
    EXPECT_EQ(display->CreateSurface(desc, out), kOk);
    return std::static_pointer_cast<HeadlessSurface>(out);
  }

  // An ASSERT here leaves only this helper, not the calling test, which carries on with the
  // surface unfilled.
  static void Fill(Surface& s, const Rect& r, uint32_t color) {
    BltFx fx;
    fx.fillColor = color;
    ASSERT_EQ(s.Blt(&r, nullptr, nullptr, kBltColorFill | kBltWait, &fx), kOk);
  }

  HeadlessVideoSystem system;
  // Declared after system, so it is destroyed first and the display never outlives the system that
  // made it.
  std::shared_ptr<Display> display;
};

TEST_F(HeadlessVideoTest, KeyedCopiesSkipTheSourceKeyOnlyWhenAsked) {
  auto sprite = Offscreen(4, 1);
  auto target = Offscreen(8, 2);
  Fill(*sprite, Rect{0, 0, 4, 1}, 0x1F);    // the key colour...
  // Right and bottom edges are exclusive: 1 to 3 paints x = 1 and x = 2 and leaves the key colour
  // at x = 0 and x = 3.
  Fill(*sprite, Rect{1, 0, 3, 1}, 0xF800);  // ...around two opaque pixels
  ASSERT_EQ(sprite->SetColorKey(0x1F), kOk);
  Fill(*target, Rect{0, 0, 8, 2}, 0x0777);
  const Rect whole{0, 0, 4, 1};

  ASSERT_EQ(target->BltFast(0, 0, sprite.get(), &whole, kBltFastWait | kBltFastSrcColorKey), kOk);
  EXPECT_EQ(target->PixelAt(0, 0), 0x0777u);
  EXPECT_EQ(target->PixelAt(1, 0), 0xF800u);
  EXPECT_EQ(target->PixelAt(3, 0), 0x0777u);

  // The sprite still has its key set, but without the flag the key colour is copied like any
  // other, so x = 4 turns 0x1F.
  ASSERT_EQ(target->BltFast(4, 0, sprite.get(), &whole, kBltFastWait), kOk);  // opaque
  EXPECT_EQ(target->PixelAt(4, 0), 0x1Fu);

  // Scaled and keyed: 4x1 onto 8x2, each source pixel twice in both directions.
  Fill(*target, Rect{0, 0, 8, 2}, 0x0777);
  const Rect big{0, 0, 8, 2};
  ASSERT_EQ(target->Blt(&big, sprite.get(), &whole, kBltWait | kBltKeySrc, nullptr), kOk);
  // Target columns 2 to 5 come from source pixels 1 and 2. Columns 0, 1, 6 and 7 come from key
  // pixels and keep the background.
  EXPECT_EQ(target->PixelAt(1, 1), 0x0777u);
  EXPECT_EQ(target->PixelAt(2, 1), 0xF800u);
  EXPECT_EQ(target->PixelAt(5, 0), 0xF800u);
  EXPECT_EQ(target->PixelAt(6, 0), 0x0777u);
}

TEST_F(HeadlessVideoTest, RectanglesOutsideASurfaceAreRefusedUnlessItHasAClipper) {
  auto s = Offscreen(10, 10);
  BltFx fx;
  fx.fillColor = 5;
  const Rect over{8, 0, 12, 2};
  EXPECT_EQ(s->Blt(&over, nullptr, nullptr, kBltColorFill, &fx), kErrInvalidRect);
  // The refusal covers the whole fill: x = 8 lies on the surface and inside the rectangle, yet it
  // stays untouched.
  EXPECT_EQ(s->PixelAt(8, 0), 0u);
  std::shared_ptr<Clipper> clipper;
  ASSERT_EQ(display->CreateClipper(clipper), kOk);
  ASSERT_EQ(s->SetClipper(clipper.get()), kOk);
  // The same rectangle is now cut to the surface, so of x = 8 to 11 only 8 and 9 are painted.
  EXPECT_EQ(s->Blt(&over, nullptr, nullptr, kBltColorFill, &fx), kOk);
  EXPECT_EQ(s->PixelAt(9, 1), 5u);
  EXPECT_EQ(s->PixelAt(7, 0), 0u);
}

// The visible surface takes rectangles unclipped from the display layer: however far out
// they reach, the arithmetic must hold (no overflow) and the copy stay on the surface.
TEST_F(HeadlessVideoTest, FarOutRectanglesNeitherOverflowNorLeaveTheSurface) {
  constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
  auto s = Offscreen(10, 10);
  auto sprite = Offscreen(4, 1);
  std::shared_ptr<Clipper> clipper;
  ASSERT_EQ(display->CreateClipper(clipper), kOk);
  ASSERT_EQ(s->SetClipper(clipper.get()), kOk);
  BltFx fx;
  fx.fillColor = 5;
  // The width of this rectangle is 2^32 - 1, which a signed 32-bit subtraction cannot hold.
  const Rect huge{kMin, 0, kMax, 2};
  ASSERT_EQ(s->Blt(&huge, nullptr, nullptr, kBltColorFill, &fx), kOk);
  EXPECT_EQ(s->PixelAt(0, 1), 5u);
  EXPECT_EQ(s->PixelAt(9, 1), 5u);
  EXPECT_EQ(s->PixelAt(9, 2), 0u);

  Fill(*sprite, Rect{0, 0, 3, 1}, 6);
  Fill(*sprite, Rect{3, 0, 4, 1}, 7);
  const Rect spriteRect{0, 0, 4, 1};
  // Stretched from far left to the right edge: the surface shows the source's last column.
  const Rect wide{kMin, 3, 10, 4};
  // The target is 2^31 + 10 pixels wide, so each of the four source columns covers about 537
  // million of them. Surface columns 0 to 9 are the last ten, well inside the share of source
  // column 3, which holds 7.
  EXPECT_EQ(s->Blt(&wide, sprite.get(), &spriteRect, kBltWait, nullptr), kOk);
  EXPECT_EQ(s->PixelAt(0, 3), 7u);
  EXPECT_EQ(s->PixelAt(9, 3), 7u);
  EXPECT_EQ(s->PixelAt(0, 4), 0u);

  // The attached clipper does not help BltFast, which still refuses. Adding the sprite's size to
  // these positions would pass INT32_MAX: kMax - 1 + 4 in x, and kMax + 1 in y.
  EXPECT_EQ(s->BltFast(kMax - 1, 0, sprite.get(), &spriteRect, kBltFastWait), kErrInvalidRect);
  EXPECT_EQ(s->BltFast(0, kMax, sprite.get(), &spriteRect, kBltFastWait), kErrInvalidRect);
}

TEST_F(HeadlessVideoTest, LocksAndDeviceContextsKeepASurfaceBusy) {
  auto a = Offscreen(4, 4);
  auto b = Offscreen(4, 4);
  const Rect r{0, 0, 4, 4};
  SurfaceDesc desc;
  ASSERT_EQ(a->Lock(desc, kLockWait), kOk);
  ASSERT_NE(desc.pixels, nullptr);
  // Four pixels at two bytes each, with no padding at the end of the row.
  EXPECT_EQ(desc.pitch, 8);
  // The wait flag does not make the call block on a lock held by the same thread; it returns busy
  // at once, or this test would hang.
  EXPECT_EQ(b->BltFast(0, 0, a.get(), &r, kBltFastWait), kErrSurfaceBusy);  // as source
  EXPECT_EQ(a->BltFast(0, 0, b.get(), &r, kBltFastWait), kErrSurfaceBusy);  // as target
  EXPECT_EQ(a->GetDC(desc), kErrSurfaceBusy);
  EXPECT_EQ(a->Unlock(), kOk);
  EXPECT_EQ(a->Unlock(), kErrNotLocked);

  ASSERT_EQ(a->GetDC(desc), kOk);
  // A device context excludes a lock just as the lock excluded the device context above.
  EXPECT_EQ(a->Lock(desc, kLockWait), kErrSurfaceBusy);
  EXPECT_EQ(a->ReleaseDC(), kOk);
  EXPECT_EQ(a->BltFast(0, 0, b.get(), &r, kBltFastWait), kOk);
}

TEST_F(HeadlessVideoTest, LostSurfacesRefuseWorkUntilRestored) {
  auto a = Offscreen(4, 4);
  auto b = Offscreen(4, 4);
  Fill(*a, Rect{0, 0, 4, 4}, 0x1234);
  system.LoseSurface(a.get());
  EXPECT_EQ(a->IsLost(), kErrSurfaceLost);
  EXPECT_EQ(b->IsLost(), kOk);
  SurfaceDesc desc;
  EXPECT_EQ(a->Lock(desc, kLockWait), kErrSurfaceLost);
  const Rect r{0, 0, 4, 4};
  // A lost source is enough to fail the copy, although the target b is intact.
  EXPECT_EQ(b->BltFast(0, 0, a.get(), &r, kBltFastWait), kErrSurfaceLost);
  ASSERT_EQ(a->Restore(), kOk);
  EXPECT_EQ(a->IsLost(), kOk);
  EXPECT_NE(a->PixelAt(0, 0), 0x1234u);  // the memory is back, not the picture
}

TEST_F(HeadlessVideoTest, FailuresComeAsManyTimesAsAsked) {
  auto s = Offscreen(4, 4);
  // The count is used up by failing calls: two fail, and the third works normally.
  system.FailOperation(Op::SetColorKey, kErrGeneric, 2);
  EXPECT_EQ(s->SetColorKey(1), kErrGeneric);
  EXPECT_EQ(s->SetColorKey(1), kErrGeneric);
  EXPECT_EQ(s->SetColorKey(1), kOk);

  // A count of -1 does not run out; creation keeps failing until ClearFailures.
  system.FailOperation(DisplayOp::CreateSurface, kErrOutOfMemory, -1);
  std::shared_ptr<Surface> out;
  SurfaceDesc desc;
  desc.flags = kDescCaps | kDescWidth | kDescHeight;
  desc.width = desc.height = 4;
  desc.caps = kCapsOffscreenPlain;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(display->CreateSurface(desc, out), kErrOutOfMemory);
  system.ClearFailures();
  EXPECT_EQ(display->CreateSurface(desc, out), kOk);
}

TEST_F(HeadlessVideoTest, VideoMemoryCanBeRefusedAndAbsurdSizesAlwaysAre) {
  system.SetRefuseVideoMemory(true);
  SurfaceDesc desc;
  desc.flags = kDescCaps | kDescWidth | kDescHeight;
  desc.width = 320;
  desc.height = 240;
  desc.caps = kCapsOffscreenPlain | kCapsVideoMemory;
  std::shared_ptr<Surface> out;
  // An explicit request for video memory fails outright instead of falling back to system memory.
  EXPECT_EQ(display->CreateSurface(desc, out), kErrOutOfVideoMemory);
  desc.caps = kCapsOffscreenPlain;  // the driver's choice goes to system memory
  ASSERT_EQ(display->CreateSurface(desc, out), kOk);
  EXPECT_TRUE(static_cast<HeadlessSurface&>(*out).Caps() & kCapsSystemMemory);

  // The caps still leave the placement open, so this refusal comes from the size, not from the
  // video memory switch.
  desc.width = 0x7FFFFFFF;
  EXPECT_EQ(display->CreateSurface(desc, out), kErrInvalidParams);
}

TEST_F(HeadlessVideoTest, FullScreenFlipChainShowsTheBackBuffer) {
  SurfaceDesc desc;
  desc.flags = kDescCaps | kDescBackBufferCount;
  desc.caps = kCapsPrimarySurface | kCapsFlip | kCapsComplex;
  desc.backBufferCount = 1;
  std::shared_ptr<Surface> primary;
  // A flip chain needs the exclusive level, and SetUp asked for the windowed one.
  EXPECT_EQ(display->CreateSurface(desc, primary), kErrNoExclusiveMode);

  ASSERT_EQ(display->SetCooperativeLevel(nullptr, true), kOk);
  EXPECT_EQ(display->SetDisplayMode(800, 600, 16, 0), kErrInvalidMode);
  // The mode must be set before the chain is created: the description carries no size, and the
  // primary takes 320x240 from the mode.
  ASSERT_EQ(display->SetDisplayMode(320, 240, 16, 0), kOk);
  ASSERT_EQ(display->CreateSurface(desc, primary), kOk);
  std::shared_ptr<Surface> back;
  ASSERT_EQ(primary->GetAttachedBackBuffer(back), kOk);
  Fill(*back, Rect{0, 0, 320, 240}, 0xF800);
  ASSERT_EQ(primary->Flip(kFlipWait), kOk);
  auto visible = system.VisibleSurface();
  // Flipping moves the picture, not the object: the primary pointer stays the visible surface and
  // now shows what was filled into back.
  ASSERT_EQ(visible.get(), primary.get());
  EXPECT_EQ(visible->Width(), 320u);
  EXPECT_EQ(visible->PixelAt(319, 239), 0xF800u);
  EXPECT_EQ(system.FlipCount(), 1u);

  // Surfaces hold their display: a release while they live leaves references behind.
  std::weak_ptr<Display> weak = display;
  // The fixture's own reference goes first, so from here only the surfaces keep the display alive.
  display.reset();
  EXPECT_FALSE(weak.expired());
  back.reset();
  primary.reset();
  // visible and primary share one surface, so both must be released before the display can go.
  visible.reset();
  EXPECT_TRUE(weak.expired());
}

TEST_F(HeadlessVideoTest, Layout555AndPaletteDesktopsGiveTheirFormats) {
  // The display already exists from SetUp, so this passes only if the layout is looked up when a
  // surface is created.
  system.SetPixelLayout(PixelLayout::Rgb555);
  EXPECT_EQ(Offscreen(2, 2)->Format().rMask, 0x7C00u);
  system.SetDesktop(DisplayMode{640, 480, 8, 60});
  // The 555 layout is still set, but an 8-bit desktop takes precedence and gives one-byte palette
  // indices.
  auto indexed = Offscreen(2, 2);
  EXPECT_EQ(indexed->Format().flags, kPixelPaletteIndexed8);
  EXPECT_EQ(indexed->BytesPerPixel(), 1u);
}

}  // namespace
}  // namespace pelmora::video::headless
