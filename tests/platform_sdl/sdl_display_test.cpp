#include <algorithm>

#include "sdl_fixture.h"

namespace pelmora::testing {
namespace {

using video::DisplayMode;
using video::Rect;

TEST_F(SdlTest, OffersThe16BitModesOfOnePrimaryDriver) {
  const auto drivers = videoSystem_.EnumerateDrivers();
  ASSERT_EQ(drivers.size(), 1u);
  EXPECT_FALSE(drivers[0].hasId);
  const uint32_t someId = 1;
  std::shared_ptr<video::Display> other;
  EXPECT_NE(videoSystem_.CreateDisplay(&someId, other), video::kOk);

  std::vector<DisplayMode> modes;
  ASSERT_EQ(display_->EnumDisplayModes([&](const DisplayMode& m) {
    modes.push_back(m);
    return true;
  }),
            video::kOk);
  auto offered = [&](uint32_t w, uint32_t h) {
    return std::any_of(modes.begin(), modes.end(), [&](const DisplayMode& m) {
      return m.width == w && m.height == h && m.bitCount == 16 && m.refreshRate == 60;
    });
  };
  EXPECT_TRUE(offered(320, 240));
  EXPECT_TRUE(offered(640, 480));

  // A mode needs the display to ourselves, and must be one of the list.
  EXPECT_EQ(display_->SetDisplayMode(320, 240, 16, 0), video::kErrNoExclusiveMode);
  ASSERT_EQ(display_->SetCooperativeLevel(form_->Window(), true), video::kOk);
  EXPECT_EQ(display_->SetDisplayMode(321, 240, 16, 0), video::kErrInvalidMode);
  EXPECT_EQ(display_->SetDisplayMode(320, 240, 32, 0), video::kErrInvalidMode);
  EXPECT_EQ(display_->SetDisplayMode(320, 240, 16, 75), video::kErrInvalidMode);
  EXPECT_EQ(display_->SetDisplayMode(320, 240, 16, 60), video::kOk);
}

TEST_F(SdlTest, FullScreen320FillsTheDesktopWithWholeNumberScaling) {
  EnterMode(320, 240);
  const Layout l = ExpectedLayout(320, 240);
  int x, y, w, h;
  SDL_GetWindowPosition(window_->Handle(), &x, &y);
  SDL_GetWindowSize(window_->Handle(), &w, &h);
  EXPECT_EQ(x, l.area.x);
  EXPECT_EQ(y, l.area.y);
  EXPECT_EQ(w, l.area.w);
  EXPECT_EQ(h, l.area.h);
  EXPECT_TRUE(SDL_GetWindowFlags(window_->Handle()) & SDL_WINDOW_BORDERLESS);
  EXPECT_TRUE(form_->Window()->Visible());
  // The form sees the mode as its screen.
  EXPECT_EQ(form_->ClientWidth(), 320);
  EXPECT_EQ(form_->ClientHeight(), 240);

  video::SurfaceDesc desc;
  ASSERT_EQ(primary_->GetSurfaceDesc(desc), video::kOk);
  EXPECT_EQ(desc.width, 320u);
  EXPECT_EQ(desc.height, 240u);
  EXPECT_EQ(desc.format.bitCount, 16u);
  EXPECT_EQ(desc.format.rMask, 0xF800u);
  EXPECT_EQ(desc.format.gMask, 0x07E0u);

  ASSERT_EQ(Fill(*back_, Rect{0, 0, 320, 240}, kRed565), video::kOk);
  ASSERT_EQ(Fill(*back_, Rect{0, 0, 1, 1}, kGreen565), video::kOk);
  ASSERT_EQ(Fill(*back_, Rect{319, 239, 320, 240}, kBlue565), video::kOk);
  ASSERT_EQ(primary_->Flip(video::kFlipWait), video::kOk);

  Screenshot shot;
  ASSERT_TRUE(ScreenShows([&](const Screenshot& s) { return BlockIs(s, l, 0, 0, kGreen); }, &shot));
  ASSERT_EQ(shot.width, l.area.w);
  EXPECT_TRUE(BlockIs(shot, l, 1, 0, kRed));
  EXPECT_TRUE(BlockIs(shot, l, 0, 1, kRed));
  EXPECT_TRUE(BlockIs(shot, l, 160, 120, kRed));
  EXPECT_TRUE(BlockIs(shot, l, 318, 239, kRed));
  EXPECT_TRUE(BlockIs(shot, l, 319, 239, kBlue));
  // Letterbox: black around the picture, nothing of it outside.
  if (l.y > 0) {
    EXPECT_TRUE(shot.Is(l.area.w / 2, l.y - 1, kBlack));
    EXPECT_TRUE(shot.Is(l.area.w / 2, l.y + 240 * l.scale, kBlack));
  }
  if (l.x > 0) {
    EXPECT_TRUE(shot.Is(l.x - 1, l.area.h / 2, kBlack));
    EXPECT_TRUE(shot.Is(l.x + 320 * l.scale, l.area.h / 2, kBlack));
  }

  // Restoring the mode gives the plain form window back.
  ASSERT_EQ(display_->RestoreDisplayMode(), video::kOk);
  SDL_GetWindowSize(window_->Handle(), &w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
}

// Without vsync the game blits its picture straight onto the visible surface: that shows at
// once, here centred in 640x480.
TEST_F(SdlTest, BltToTheVisibleSurfacePresents) {
  EnterMode(640, 480);
  const Layout l = ExpectedLayout(640, 480);
  video::SurfaceDesc desc;
  desc.flags = video::kDescCaps | video::kDescWidth | video::kDescHeight;
  desc.caps = video::kCapsOffscreenPlain | video::kCapsSystemMemory;
  desc.width = 320;
  desc.height = 240;
  std::shared_ptr<video::Surface> work;
  ASSERT_EQ(display_->CreateSurface(desc, work), video::kOk);
  ASSERT_EQ(Fill(*work, Rect{0, 0, 320, 240}, kBlue565), video::kOk);
  ASSERT_EQ(Fill(*primary_, Rect{0, 0, 640, 480}, kGreen565), video::kOk);
  const Rect src{0, 0, 320, 240};
  const Rect dst{160, 120, 480, 360};
  video::BltFx fx;
  ASSERT_EQ(primary_->Blt(&dst, work.get(), &src, video::kBltWait, &fx), video::kOk);

  Screenshot shot;
  ASSERT_TRUE(
      ScreenShows([&](const Screenshot& s) { return BlockIs(s, l, 160, 120, kBlue); }, &shot));
  EXPECT_TRUE(BlockIs(shot, l, 479, 359, kBlue));
  EXPECT_TRUE(BlockIs(shot, l, 159, 120, kGreen));
  EXPECT_TRUE(BlockIs(shot, l, 480, 359, kGreen));
  EXPECT_TRUE(BlockIs(shot, l, 639, 479, kGreen));
}

// The first display of a run is windowed: the visible surface is the form's client area, and
// the display layer addresses it in screen coordinates.
TEST_F(SdlTest, WindowedVisibleSurfaceTakesScreenCoordinates) {
  ASSERT_EQ(display_->SetCooperativeLevel(form_->Window(), false), video::kOk);
  form_->SetBounds(100, 50, 320, 240);
  form_->Show();
  video::SurfaceDesc desc;
  desc.flags = video::kDescCaps;
  desc.caps = video::kCapsPrimarySurface;
  ASSERT_EQ(display_->CreateSurface(desc, primary_), video::kOk);
  ASSERT_EQ(primary_->GetSurfaceDesc(desc), video::kOk);
  EXPECT_EQ(desc.width, 320u);
  EXPECT_EQ(desc.height, 240u);
  std::shared_ptr<video::Clipper> clipper;
  ASSERT_EQ(display_->CreateClipper(clipper), video::kOk);
  ASSERT_EQ(clipper->SetWindow(form_->Window()), video::kOk);
  ASSERT_EQ(primary_->SetClipper(clipper.get()), video::kOk);
  // A flip chain needs a mode.
  desc = video::SurfaceDesc{};
  desc.flags = video::kDescCaps | video::kDescBackBufferCount;
  desc.caps = video::kCapsPrimarySurface | video::kCapsFlip | video::kCapsComplex;
  desc.backBufferCount = 1;
  std::shared_ptr<video::Surface> chain;
  EXPECT_EQ(display_->CreateSurface(desc, chain), video::kErrNoExclusiveMode);

  // The 128x128 back buffer of the first display: left half red, right half green.
  desc = video::SurfaceDesc{};
  desc.flags = video::kDescCaps | video::kDescWidth | video::kDescHeight;
  desc.caps = video::kCapsOffscreenPlain | video::kCapsVideoMemory;
  desc.width = 128;
  desc.height = 128;
  ASSERT_EQ(display_->CreateSurface(desc, back_), video::kOk);
  ASSERT_EQ(Fill(*back_, Rect{0, 0, 64, 128}, kRed565), video::kOk);
  ASSERT_EQ(Fill(*back_, Rect{64, 0, 128, 128}, kGreen565), video::kOk);

  const Point origin = form_->ClientToScreen(Point{0, 0});
  EXPECT_EQ(origin.x, 100);
  EXPECT_EQ(origin.y, 50);
  const Rect dst{origin.x, origin.y, origin.x + 320, origin.y + 240};
  const Rect src{0, 0, 128, 128};
  video::BltFx fx;
  ASSERT_EQ(primary_->Blt(&dst, back_.get(), &src, video::kBltWait, &fx), video::kOk);

  Screenshot shot;
  ASSERT_TRUE(ScreenShows(
      [&](const Screenshot& s) { return s.Is(100, 50, kRed) && s.Is(419, 289, kGreen); }, &shot));
  EXPECT_TRUE(shot.Is(259, 170, kRed));  // stretched 128 -> 320: the halves meet at 160
  EXPECT_TRUE(shot.Is(260, 170, kGreen));

  // Partly outside the window: the clipper keeps what fits.
  const Rect off{origin.x - 160, origin.y, origin.x + 160, origin.y + 240};
  EXPECT_EQ(primary_->Blt(&off, back_.get(), &src, video::kBltWait, &fx), video::kOk);
  EXPECT_TRUE(ScreenShows([&](const Screenshot& s) {
    return s.Is(100, 50, kGreen) && s.Is(259, 50, kGreen) && s.Is(260, 50, kGreen);
  }));
}

// The game's shutdown order: the form drops its window before the display component lets
// the display go, and the window system may even be gone before a stray surface is freed.
TEST_F(SdlTest, DisplayObjectsOutlivingTheWindowAreHarmless) {
  EnterMode(320, 240);
  form_->Destroy();
  EXPECT_EQ(log_, (Log{"destroy"}));
  auto& sdlDisplay = static_cast<video::SdlDisplay&>(*display_);
  ASSERT_TRUE(sdlDisplay.Window()->Alive());
  EXPECT_FALSE(sdlDisplay.Window()->Visible());
  EXPECT_EQ(primary_->Flip(video::kFlipWait), video::kOk);
  EXPECT_EQ(display_->RestoreDisplayMode(), video::kOk);

  app_.reset();
  EXPECT_EQ(log_, (Log{"destroy", "member gone"}));
  EXPECT_FALSE(sdlDisplay.Window()->Alive());
  EXPECT_NE(primary_->Flip(video::kFlipWait), video::kOk);
  std::weak_ptr<platform::SdlWindowCore> core = sdlDisplay.Window();
  primary_.reset();
  back_.reset();
  display_.reset();
  EXPECT_TRUE(core.expired());
}

}  // namespace
}  // namespace pelmora::testing
