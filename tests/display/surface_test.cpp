// Surfaces: the clipping arithmetic of the copies and fills, colour conversion in both pixel
// layouts, pixel reads, creation and release, and the canvas.
#include <gtest/gtest.h>

#include <optional>

#include "display/vexa_canvas.h"
#include "display/vexa_surface.h"
#include "display_rig.h"

namespace pelmora::video {
// Found by argument-dependent lookup from the assertions.
inline bool operator==(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// Prints the edges in the order left, top, right, bottom, the same order as the initialisers in
// the tables below.
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
}  // namespace pelmora::video

namespace pelmora::display::testing {
namespace {

using video::Rect;

// Records what the display layer hands to the service, then does it.
class RecordingSurface : public video::MemorySurface {
 public:
  // The format is fixed at 5-6-5, whatever layout the display itself uses.
  RecordingSurface(uint32_t w, uint32_t h)
      : MemorySurface(w, h, video::Format565(), video::kCapsOffscreenPlain) {}

  // A BltFast destination is only a point. Storing it twice as a rectangle lets one comparison
  // serve both kinds of copy.
  struct Call {
    Rect dest;  // BltFast: (x, y, x, y)
    Rect src;
  };

  video::Result Blt(const Rect* dst, Surface* src, const Rect* srcRect, uint32_t flags,
                    const video::BltFx* fx) override {
    // Both rectangles are dereferenced, so the layer has to pass both, even for a fill, whose
    // expected source rectangle equals its destination. Recording comes before the base call, so a
    // call that then fails is still seen.
    last = Call{*dst, *srcRect};
    return MemorySurface::Blt(dst, src, srcRect, flags, fx);
  }
  video::Result BltFast(int32_t x, int32_t y, Surface* src, const Rect* srcRect,
                        uint32_t flags) override {
    last = Call{Rect{x, y, x, y}, *srcRect};
    return MemorySurface::BltFast(x, y, src, srcRect, flags);
  }

  // Stays empty until a copy or fill arrives, which is how a test tells a dropped call from an
  // empty one. A later call overwrites it.
  std::optional<Call> last;
};

enum class Kind { Fast, Scaled, Fill };

// Right and bottom edges are exclusive, so {0, 0, 16, 16} is 16 pixels each way. The layer drops a
// call only when the rectangle lies beyond an edge: x = 320 on a surface 320 wide is still passed
// on with an empty source, while x = 321 is not passed on.
struct ClipCase {
  const char* what;
  Kind kind;
  Rect dest;  // Fast: (x, y, -, -)
  Rect src;
  std::optional<Rect> wantDest;  // nothing: the service is not called
  Rect wantSrc;
};

// GoogleTest finds this by name and shows the description in failure messages in place of the raw
// bytes of the struct.
void PrintTo(const ClipCase& c, std::ostream* os) {
  *os << c.what;
}

class ClipTest : public DisplayTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipTest, PassesTheClippedRectanglesOnToTheService) {
  const ClipCase& c = GetParam();
  MakeForm();
  // The test shares ownership with the wrapper so that it can read what was recorded after the
  // call. The size is given to the wrapper separately, and that is the area the expected values
  // are clipped to.
  auto dst = std::make_shared<RecordingSurface>(320, 240);
  auto srcSurface = std::make_shared<RecordingSurface>(400, 300);
  TVexaGenSurface target(Vexa(), dst, 320, 240);
  TVexaGenSurface source(Vexa(), srcSurface, 400, 300);

  video::Result r = 0;
  video::BltFx fx;
  switch (c.kind) {
    case Kind::Fast:
      // An unscaled copy moves both rectangles by the same number of pixels. For a 16x16 sprite at
      // (-4, 230), 4 columns fall off the left and 10 rows fit above 240, so the destination
      // becomes (0, 230) and the source {4, 0, 16, 10}.
      r = target.BltFast(&source, c.dest.left, c.dest.top, c.src, video::kBltFastWait);
      break;
    case Kind::Scaled:
      // A scaled copy cuts the source in proportion. Stretching 320x240 to 640x480 shows a quarter
      // of the picture, so the source shrinks to 160x120. For {-1, -1, 2, 2} from a 2x2 source,
      // two of three columns are visible, worth 1.33 source columns; the expected source keeps
      // one, from 1 to 2.
      r = target.Blt(&source, c.dest, c.src, video::kBltWait, fx);
      break;
    case Kind::Fill:
      r = target.Fill(c.dest, 0x1234);
      break;
  }
  // A call clipped away entirely reports success too, so a caller cannot learn from the result
  // that nothing was drawn.
  EXPECT_EQ(r, video::kOk);
  // The values streamed after EXPECT_FALSE are evaluated only if it fails, that is, when a call
  // was recorded, so the empty optional is not dereferenced.
  if (!c.wantDest) {
    EXPECT_FALSE(dst->last) << "called with " << dst->last->dest << " " << dst->last->src;
    return;
  }
  // An ASSERT rather than an EXPECT, because the next lines read through the optional and must not
  // run when it is empty.
  ASSERT_TRUE(dst->last);
  EXPECT_EQ(dst->last->dest, *c.wantDest);
  EXPECT_EQ(dst->last->src, c.wantSrc);
}

// BltFast's destination appears as (x, y, x, y).
INSTANTIATE_TEST_SUITE_P(
    Table, ClipTest,
    ::testing::Values(
        ClipCase{"sprite over the left edge",
                 Kind::Fast,
                 {-4, 10, 0, 0},
                 {0, 0, 16, 16},
                 Rect{0, 10, 0, 10},
                 {4, 0, 16, 16}},
        ClipCase{"sprite over the right edge",
                 Kind::Fast,
                 {316, 0, 0, 0},
                 {0, 0, 16, 16},
                 Rect{316, 0, 316, 0},
                 {0, 0, 4, 16}},
        ClipCase{"source given right to left",
                 Kind::Fast,
                 {-4, 10, 0, 0},
                 {16, 16, 0, 0},
                 Rect{0, 10, 0, 10},
                 {4, 0, 16, 16}},
        ClipCase{"over bottom and left at once",
                 Kind::Fast,
                 {-4, 230, 0, 0},
                 {0, 0, 16, 16},
                 Rect{0, 230, 0, 230},
                 {4, 0, 16, 10}},
        ClipCase{"larger than the surface both ways",
                 Kind::Fast,
                 {-10, -20, 0, 0},
                 {0, 0, 400, 300},
                 Rect{0, 0, 0, 0},
                 {10, 20, 330, 260}},
        ClipCase{"touching the right edge: passed on empty",
                 Kind::Fast,
                 {320, 0, 0, 0},
                 {0, 0, 16, 16},
                 Rect{320, 0, 320, 0},
                 {0, 0, 0, 16}},
        ClipCase{"ending on the left edge: passed on empty",
                 Kind::Fast,
                 {-16, 0, 0, 0},
                 {0, 0, 16, 16},
                 Rect{0, 0, 0, 0},
                 {16, 0, 16, 16}},
        ClipCase{"wholly right of the surface",
                 Kind::Fast,
                 {321, 0, 0, 0},
                 {0, 0, 16, 16},
                 std::nullopt,
                 {}},
        ClipCase{"wholly above the surface",
                 Kind::Fast,
                 {0, -17, 0, 0},
                 {0, 0, 16, 16},
                 std::nullopt,
                 {}},
        ClipCase{"stretched 2:1 over the surface",
                 Kind::Scaled,
                 {0, 0, 640, 480},
                 {0, 0, 320, 240},
                 Rect{0, 0, 320, 240},
                 {0, 0, 160, 120}},
        ClipCase{"scaled copy over the left edge",
                 Kind::Scaled,
                 {-100, 0, 220, 240},
                 {0, 0, 320, 240},
                 Rect{0, 0, 220, 240},
                 {100, 0, 320, 240}},
        ClipCase{"scaled edges truncate toward zero",
                 Kind::Scaled,
                 {-1, -1, 2, 2},
                 {0, 0, 2, 2},
                 Rect{0, 0, 2, 2},
                 {1, 1, 2, 2}},
        ClipCase{"destination given bottom-up",
                 Kind::Scaled,
                 {0, 480, 640, 0},
                 {0, 0, 320, 240},
                 Rect{0, 0, 320, 240},
                 {0, 0, 160, 120}},
        ClipCase{"scaled copy wholly left",
                 Kind::Scaled,
                 {-50, 0, -1, 10},
                 {0, 0, 10, 10},
                 std::nullopt,
                 {}},
        ClipCase{"fill over the right edge",
                 Kind::Fill,
                 {300, 0, 340, 10},
                 {},
                 Rect{300, 0, 320, 10},
                 {300, 0, 320, 10}},
        ClipCase{"fill wholly outside", Kind::Fill, {330, 0, 340, 10}, {}, std::nullopt, {}}),
    [](const ::testing::TestParamInfo<ClipCase>& info) {
      // Test names may hold only letters, digits and underscores, so "stretched 2:1 over the
      // surface" becomes stretched_2_1_over_the_surface. Two descriptions that differ only in
      // punctuation would collide.
      std::string name = info.param.what;
      for (char& ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST_F(DisplayTest, CopiesLandWhereTheClippedRectanglesSay) {
  MakeForm();
  auto dst = std::make_shared<RecordingSurface>(320, 240);
  auto src = std::make_shared<RecordingSurface>(16, 16);
  TVexaGenSurface target(Vexa(), dst, 320, 240);
  TVexaGenSurface sprite(Vexa(), src, 16, 16);
  // Each source pixel holds its column.
  video::SurfaceDesc d;
  sprite.Lock(d);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // The pitch counts bytes, so the row offset is added to a byte pointer before the cast;
      // added to a uint16_t pointer it would step twice as far.
      reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(d.pixels) + y * d.pitch)[x] =
          static_cast<uint16_t>(100 + x);
    }
  }
  sprite.Unlock();
  // The background 7 lies outside the sprite's values 100 to 115, so an untouched pixel cannot be
  // mistaken for a copied one.
  target.Fill(Rect{0, 0, 320, 240}, 7);
  ASSERT_EQ(target.BltFast(&sprite, -4, 10, Rect{0, 0, 16, 16}, video::kBltFastWait), 0u);
  // At x = -4, source column 4 lands on column 0, giving 104, and the last column, 15, lands on
  // 11, giving 115. Rows 10 to 25 are covered. Column 12 and row 26 are the first ones past the
  // sprite and keep the background.
  EXPECT_EQ(target.GetPixel(0, 10), 104u);
  EXPECT_EQ(target.GetPixel(11, 25), 115u);
  EXPECT_EQ(target.GetPixel(12, 10), 7u);
  EXPECT_EQ(target.GetPixel(0, 26), 7u);
}

TEST_F(DisplayTest, CopiesToThePrimarySurfaceAreLeftToItsClipper) {
  TVexa& vexa = FullScreen();
  // A copy wholly outside the surface is dropped by the layer on any other surface; on the
  // primary surface it reaches the service, which here answers with a failure.
  video.FailOperation(SurfaceOp::Blt, video::kErrGeneric, -1);
  const Rect outside{400, 0, 500, 10};
  EXPECT_EQ(vexa.PrimarySurface()->Blt(vexa.BackBuffer(), outside, Rect{0, 0, 100, 10},
                                       video::kBltWait, video::BltFx{}),
            video::kErrGeneric);
  // The same rectangle on the back buffer gives kOk although Blt is set to fail: clipping leaves
  // nothing, and the layer returns before asking the service.
  EXPECT_EQ(vexa.BackBuffer()->Blt(vexa.PrimarySurface(), outside, Rect{0, 0, 100, 10},
                                   video::kBltWait, video::BltFx{}),
            video::kOk);
}

// A channel's loss is 8 minus its number of bits and its shift is its lowest bit in the pixel.
// Green in 5-6-5 has 6 bits from bit 5 up, so loss 2 and shift 5; in 5-5-5 it has loss 3, and red
// moves down to shift 10.
struct LayoutCase {
  video::headless::PixelLayout layout;
  uint32_t rShift, rLoss, gShift, gLoss, bShift, bLoss;
  // MakeColor takes alpha first, then red, green and blue. In 5-6-5, 255 >> 3 is 31 for both red
  // and blue, and 31 << 11 | 31 is 0xF81F.
  uint32_t magenta;  // MakeColor(0, 255, 0, 255)
  uint32_t white;
  uint32_t rgbOfWhite;  // PixelToRGB(white)
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << (c.layout == video::headless::PixelLayout::Rgb565 ? "5-6-5" : "5-5-5");
}

class LayoutTest : public DisplayTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, ChannelsAndConversions) {
  const LayoutCase& c = GetParam();
  // Chosen before the form exists, so that the display and its surfaces are made in this layout.
  video.SetPixelLayout(c.layout);
  TVexa& vexa = FullScreen();
  const TVexaGenSurface& back = *vexa.BackBuffer();
  EXPECT_EQ(back.RShift(), c.rShift);
  EXPECT_EQ(back.RLoss(), c.rLoss);
  EXPECT_EQ(back.GShift(), c.gShift);
  EXPECT_EQ(back.GLoss(), c.gLoss);
  EXPECT_EQ(back.BShift(), c.bShift);
  EXPECT_EQ(back.BLoss(), c.bLoss);
  EXPECT_EQ(back.AShift(), 32u);  // no alpha: contributes nothing
  // A loss of 8 removes an eight-bit alpha completely: 255 >> 8 is 0.
  EXPECT_EQ(back.ALoss(), 8u);

  EXPECT_EQ(vexa.MakeColor(0, 255, 0, 255), c.magenta);
  EXPECT_EQ(vexa.MakeColor(255, 255, 255, 255), c.white);  // alpha has nowhere to go
  // Blue starts at bit 0 in both layouts, so 128 >> 3 = 16 = 0x10 needs no column in the table.
  EXPECT_EQ(vexa.MakeColor(0, 0, 0, 128), 0x10u);          // low bits dropped, not rounded
  // The green value 3 is the largest that vanishes in both layouts, since 5-6-5 drops just two
  // bits of green.
  EXPECT_EQ(vexa.MakeColor(0, 7, 3, 7), 0u);
  EXPECT_EQ(vexa.PixelToRGB(c.magenta), 0xF800F8u);  // 31 becomes 248
  // Channels are shifted back up and the lost bits stay zero, so white does not return as
  // 0xFFFFFF: six bits of green give 63 << 2 = 0xFC, five bits give 31 << 3 = 0xF8.
  EXPECT_EQ(vexa.PixelToRGB(c.white), c.rgbOfWhite);
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, LayoutTest,
                         ::testing::Values(LayoutCase{video::headless::PixelLayout::Rgb565, 11, 3,
                                                      5, 2, 0, 3, 0xF81F, 0xFFFF, 0xF8FCF8},
                                           LayoutCase{video::headless::PixelLayout::Rgb555, 10, 3,
                                                      5, 3, 0, 3, 0x7C1F, 0x7FFF, 0xF8F8F8}));

TEST_F(DisplayTest, PaletteSurfacesConvertThroughThePaletteEntries) {
  // The window system and the display service each hold a desktop depth. Both are set to 8 before
  // the form is made, because the first display is windowed and lives on that desktop.
  windows->SetDesktopBitDepth(8);
  video.SetDesktop(video::DisplayMode{640, 480, 8, 60});
  MakeForm();
  TVexa& vexa = Vexa();
  ASSERT_NE(vexa.Palette(), nullptr);
  vexa.PaletteEntries()[5] = video::PaletteEntry{10, 20, 30, 0};
  // The entry's first value ends up in the lowest byte: 10, 20, 30 are 0x0A, 0x14, 0x1E, read from
  // right to left in the result.
  EXPECT_EQ(vexa.PixelToRGB(5), 0x1E140Au);
  EXPECT_EQ(vexa.PixelToRGB(256), 0u);  // no entry: nothing read beyond the table
}

TEST_F(DisplayTest, GetPixelOutsideTheSurfaceLogsAndGoesOn) {
  TVexa& vexa = FullScreen();
  auto s = TVexaSurface::CreateInSystemMemory(vexa, 320, 240, 0);
  // Exclusive right and bottom edges make this a single pixel, the last one inside the surface.
  s->Fill(Rect{319, 239, 320, 240}, 0xABCD);
  EXPECT_EQ(s->GetPixel(319, 239), 0xABCDu);
  // A coordinate equal to the width is already outside. The read returns 0, which is also a
  // possible pixel value, so only the log tells the two apart.
  EXPECT_EQ(s->GetPixel(320, 0), 0u);
  EXPECT_EQ(s->GetPixel(0, -1), 0u);
  const std::string line = "サーフェス外のピクセルを参照しようとしました\r\n";
  // One line for each of the two bad reads and none for the good one.
  EXPECT_EQ(Log(), "debug#00001 ... " + line + "debug#00002 ... " + line);
  EXPECT_FALSE(s->Locked());
}

TEST_F(DisplayTest, SurfacesArePlacedAsAskedOrFallBackToSystemMemory) {
  TVexa& vexa = FullScreen();
  auto inVideo = TVexaSurface::CreateInVideoMemory(vexa, 320, 240, 0);
  auto beside = TVexaSurface::Setup(vexa, 8, 8, 0, smtDefault);  // full-screen back buffer
  // Refusal starts only here, after the two surfaces above were placed; moved up, it would push
  // them into system memory as well.
  video.SetRefuseVideoMemory(true);
  auto refused = TVexaSurface::CreateInVideoMemory(vexa, 192, 224, 0x1F);
  EXPECT_TRUE(inVideo->SurfaceDesc().caps & video::kCapsVideoMemory);
  EXPECT_TRUE(beside->SurfaceDesc().caps & video::kCapsVideoMemory);
  // The fallback changes only the placement: the size and colour key asked for are kept, and since
  // it is not an error nothing is logged.
  EXPECT_TRUE(refused->SurfaceDesc().caps & video::kCapsSystemMemory);
  EXPECT_EQ(refused->Width(), 192);
  EXPECT_EQ(refused->ColorKey(), 0x1Fu);
  // The factory functions register what they create, so no explicit call is needed for the count
  // to reach three.
  EXPECT_EQ(vexa.SurfaceKeeperCount(), 3u);
  EXPECT_EQ(Log(), "");
}

TEST_F(DisplayTest, RegisteringTwiceKeepsOneKeeperAndDestructionUnregisters) {
  TVexa& vexa = FullScreen();
  auto a = TVexaSurface::CreateInSystemMemory(vexa, 8, 8, 0);
  auto b = TVexaSurface::CreateInSystemMemory(vexa, 8, 8, 0);
  // Already registered by its creation. The second call moves the surface to the end instead of
  // adding a duplicate, and this changes the order of the keepers.
  vexa.RegisterSurface(a.get());
  ASSERT_EQ(vexa.SurfaceKeeperCount(), 2u);
  EXPECT_EQ(vexa.SurfaceKeeper(0)->Surface(), b.get());  // re-registered: now last
  EXPECT_EQ(vexa.SurfaceKeeper(1)->Surface(), a.get());
  a.reset();
  ASSERT_EQ(vexa.SurfaceKeeperCount(), 1u);
  EXPECT_EQ(vexa.SurfaceKeeper(0)->Surface(), b.get());
}

TEST_F(DisplayTest, RefusedSurfaceCreationIsFatalWithOneLogLine) {
  TVexa& vexa = FullScreen();
  // Two failures are needed: the first refuses the video memory request and the second the
  // fallback to system memory. With just one, the creation would succeed quietly.
  video.FailOperation(DisplayOp::CreateSurface, video::kErrSurfaceLost, 2);
  EXPECT_EXIT(TVexaSurface::CreateInVideoMemory(vexa, 320, 240, 0), ::testing::ExitedWithCode(0),
              "");
  EXPECT_EQ(Log(), "debug#00001 ... サーフェスを作れませんでした(Error Code(887601C2))\r\n");
}

TEST_F(DisplayTest, ReleasingASurfaceStillHeldElsewhereIsFatal) {
  TVexa& vexa = FullScreen();
  auto s = TVexaSurface::CreateInSystemMemory(vexa, 16, 16, 0);
  // Declared after s, so in the parent process, where s.reset() never ran, this reference goes
  // first and s is then released as the sole owner. Swapping the declarations would make the test
  // itself end fatally.
  std::shared_ptr<video::Surface> extra = s->SurfacePtr();
  EXPECT_EXIT(s.reset(), ::testing::ExitedWithCode(0), "");
  // The code is not a service error here; 1 matches the single reference still held.
  EXPECT_EQ(Log(), "debug#00001 ... サーフェスの解放に失敗しました(Error Code(1))\r\n");
}

TEST_F(DisplayTest, ReleasingTheDisplayWhileASurfaceLivesIsFatal) {
  TVexa& vexa = FullScreen();
  // A local of the test body, so it is gone before TearDown destroys the display in the parent
  // process; kept in the fixture, it would make that release fatal too.
  std::shared_ptr<video::Surface> kept = vexa.BackBuffer()->SurfacePtr();
  EXPECT_EXIT(vexa.ChangeDisplayMode(640, 480, 16, 0), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(Log(), "debug#00001 ... DirectDrawの解放に失敗しました(Error Code(1))\r\n");
}

// Turns each draw into one string, so a test can compare text, position, font name and colour at
// once. " no pixels" is appended if the target comes without a pixel pointer.
class RecordingRenderer : public text::TextRenderer {
 public:
  void DrawText(const video::SurfaceDesc& target, int32_t x, int32_t y, const std::string& text,
                const text::TextFont& font, uint32_t color) override {
    calls.push_back(text + "@" + std::to_string(x) + "," + std::to_string(y) + " " + font.name +
                    " " + std::to_string(color) + (target.pixels ? "" : " no pixels"));
  }
  std::vector<std::string> calls;
};

TEST_F(DisplayTest, CanvasHoldsTheSurfaceBusyUntilItGoes) {
  TVexa& vexa = FullScreen();
  auto work = TVexaSurface::CreateInSystemMemory(vexa, 320, 240, 0);
  auto sheet = TVexaSurface::CreateInSystemMemory(vexa, 16, 16, 0);
  // Must outlive the canvases, which draw through it; declared before both, it is destroyed after
  // them.
  RecordingRenderer renderer;
  {
    // The canvas's scope is the subject here: its end gives the surface back, and the same copy
    // that is refused inside the block succeeds after it.
    TVexaCanvas canvas(*work, renderer);
    EXPECT_TRUE(canvas.CanDraw());
    EXPECT_FALSE(canvas.HasDC());  // taken only when drawing starts
    canvas.Font.name = "Terminal";
    // Given as a 24-bit colour; the renderer receives it converted to the surface's format, so
    // white arrives as 0xFFFF, the 65535 in the expected string.
    canvas.FontColor = 0x00FFFFFF;
    canvas.TextOut(3, 4, "ヘルプ");
    EXPECT_TRUE(canvas.HasDC());
    EXPECT_EQ(work->BltFast(sheet.get(), 0, 0, Rect{0, 0, 16, 16}, video::kBltFastWait),
              video::kErrSurfaceBusy);
  }
  EXPECT_EQ(renderer.calls, std::vector<std::string>{"ヘルプ@3,4 Terminal 65535"});
  EXPECT_EQ(work->BltFast(sheet.get(), 0, 0, Rect{0, 0, 16, 16}, video::kBltFastWait), video::kOk);

  video.LoseAllSurfaces();
  // On a lost surface the canvas can still be constructed and TextOut called; the call is dropped
  // before the renderer, so the count stays at 1.
  TVexaCanvas lost(*work, renderer);
  EXPECT_FALSE(lost.CanDraw());
  lost.TextOut(0, 0, "x");
  EXPECT_EQ(renderer.calls.size(), 1u);
}

}  // namespace
}  // namespace pelmora::display::testing
