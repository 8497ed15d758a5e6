// How the window shows its picture on a real X server: the route taken, the redraw after an
// expose or a change of size, and the pointer in every layout. This program runs twice under
// ctest: as it comes (the window surface, on the virtual server of with-xvfb) and with SDL's
// accelerated framebuffer asked for (the renderer route).
#include <cstdlib>
#include <cstring>

#include "platform/app/sdl/present_route.h"
#include "sdl_fixture.h"

namespace pelmora::testing {
namespace {

using platform::PresentRoute;
using video::Rect;

bool RendererAskedFor() {
  const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  return hint && std::strcmp(hint, "1") == 0;
}

// with-xvfb started the server itself: one that offers no direct rendering.
bool OnVirtualServer() {
  return std::getenv("PELMORA_XVFB") != nullptr;
}

bool Moved(const TestForm& form, int32_t x, int32_t y) {
  return std::any_of(form.moves.begin(), form.moves.end(),
                     [&](const Point& p) { return p.x == x && p.y == y; });
}

TEST_F(SdlTest, AServerWithoutDirectRenderingGetsTheWindowSurfaceAndNoGl) {
  EnterMode(320, 240);
  ASSERT_EQ(Fill(*back_, Rect{0, 0, 320, 240}, kGreen565), video::kOk);
  ASSERT_EQ(primary_->Flip(video::kFlipWait), video::kOk);
  auto& core = *window_->Core();
  if (RendererAskedFor()) {
    EXPECT_EQ(core.Route(), PresentRoute::kRenderer);
  } else if (OnVirtualServer()) {
    EXPECT_EQ(core.Route(), PresentRoute::kWindowSurface);
    // Deciding cost nothing: the window was never made a GL window, and has no renderer.
    EXPECT_FALSE(SDL_GetWindowFlags(window_->Handle()) & SDL_WINDOW_OPENGL);
    EXPECT_EQ(SDL_GetRenderer(window_->Handle()), nullptr);
  } else {
    GTEST_SKIP() << "on a display of unknown means";
  }
  const Layout l = ExpectedLayout(320, 240);
  EXPECT_TRUE(ScreenShows([&](const Screenshot& s) {
    return BlockIs(s, l, 0, 0, kGreen) && BlockIs(s, l, 319, 239, kGreen);
  }));
}

// Where the first look says hardware, GL's own name decides; Xvfb's GL is a software
// rasteriser, so the window is a GL window for a moment and then shows its picture through
// its surface after all.
TEST_F(SdlTest, AGlThatTurnsOutSoftwareGivesWayToTheWindowSurface) {
  if (!OnVirtualServer() || RendererAskedFor()) GTEST_SKIP() << "needs Xvfb's software GL";
  platform::RouteFacts facts;
  facts.directRenderingOffered = true;
  auto& core = *window_->Core();
  ASSERT_TRUE(core.PreparePresentation(facts));
  EXPECT_EQ(core.Route(), PresentRoute::kWindowSurface);
  EXPECT_EQ(SDL_GetRenderer(window_->Handle()), nullptr);

  EnterMode(320, 240);
  ASSERT_EQ(Fill(*back_, Rect{0, 0, 320, 240}, kRed565), video::kOk);
  ASSERT_EQ(Fill(*back_, Rect{319, 0, 320, 1}, kBlue565), video::kOk);
  ASSERT_EQ(primary_->Flip(video::kFlipWait), video::kOk);
  const Layout l = ExpectedLayout(320, 240);
  EXPECT_TRUE(ScreenShows([&](const Screenshot& s) {
    return BlockIs(s, l, 318, 0, kRed) && BlockIs(s, l, 319, 0, kBlue) &&
           (l.y == 0 || s.Is(5, l.y - 1, kBlack));
  }));
}

// A window that covered part of ours goes: the X server keeps nothing of what was under it,
// so the whole window is drawn again, letterbox bars included, without the game presenting.
TEST_F(SdlTest, AnExposedWindowIsDrawnAgainBarsAndAll) {
  EnterMode(320, 240);
  const Layout l = ExpectedLayout(320, 240);
  ASSERT_GT(l.y, 0) << "the test needs bars above and below the picture";
  ASSERT_EQ(Fill(*back_, Rect{0, 0, 320, 240}, kRed565), video::kOk);
  ASSERT_EQ(primary_->Flip(video::kFlipWait), video::kOk);
  ASSERT_TRUE(ScreenShows([&](const Screenshot& s) { return BlockIs(s, l, 0, 0, kRed); }));

  SDL_Window* cover =
      SDL_CreateWindow("cover", l.area.x, l.area.y, l.area.w, l.y + 40, SDL_WINDOW_BORDERLESS);
  ASSERT_NE(cover, nullptr);
  SDL_Surface* coverSurface = SDL_GetWindowSurface(cover);
  ASSERT_NE(coverSurface, nullptr);
  SDL_FillRect(coverSurface, nullptr, SDL_MapRGB(coverSurface->format, 255, 255, 255));
  SDL_UpdateWindowSurface(cover);
  ASSERT_TRUE(ScreenShows(
      [&](const Screenshot& s) { return s.Is(10, 5, 0xFFFFFF) && s.Is(10, l.y + 30, 0xFFFFFF); }));
  SDL_DestroyWindow(cover);

  EXPECT_TRUE(ScreenShows([&](const Screenshot& s) {
    return s.Is(10, 5, kBlack) && s.Is(l.area.w - 1, l.y - 1, kBlack) &&
           BlockIs(s, l, 2, 2, kRed) && BlockIs(s, l, 319, 9, kRed);
  }));
}

// A window surface made for a new size holds whatever its memory held (SDL clears only shared
// memory): after a change of size the bars are painted, not trusted.
TEST_F(SdlTest, AfterAChangeOfSizeTheBarsArePaintedWhateverTheSurfaceHeld) {
  EnterMode(320, 240);
  if (window_->Core()->Route() != PresentRoute::kWindowSurface) GTEST_SKIP() << "surface route";
  const Layout l = ExpectedLayout(320, 240);
  ASSERT_GT(l.y, 0) << "the test needs bars above and below the picture";
  ASSERT_EQ(Fill(*back_, Rect{0, 0, 320, 240}, kRed565), video::kOk);
  ASSERT_EQ(primary_->Flip(video::kFlipWait), video::kOk);
  SDL_Surface* surface = SDL_GetWindowSurface(window_->Handle());
  ASSERT_NE(surface, nullptr);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));

  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.windowID = SDL_GetWindowID(window_->Handle());
  e.window.data1 = l.area.w;
  e.window.data2 = l.area.h;
  SDL_PushEvent(&e);
  EXPECT_TRUE(ScreenShows([&](const Screenshot& s) {
    return s.Is(10, 5, kBlack) && s.Is(l.area.w - 1, l.area.h - 1, kBlack) &&
           BlockIs(s, l, 0, 0, kRed) && BlockIs(s, l, 319, 239, kRed);
  }));
}

// Alt+Enter changes the window's size: the picture follows at the new layout at once, from
// what was presented last, and the pointer follows it too.
TEST_F(SdlTest, TogglingFullScreenRedrawsAndMapsThePointerAtTheNewLayout) {
  EnterMode(640, 480);
  auto& core = *window_->Core();
  ASSERT_EQ(Fill(*back_, Rect{0, 0, 640, 480}, kRed565), video::kOk);
  ASSERT_EQ(Fill(*back_, Rect{639, 479, 640, 480}, kBlue565), video::kOk);
  ASSERT_EQ(primary_->Flip(video::kFlipWait), video::kOk);
  const Layout l = ExpectedLayout(640, 480);

  PushKey(SDLK_RETURN, KMOD_LALT);
  ASSERT_TRUE(PumpUntil([&] { return !core.FullScreenShown(); }));
  const int scale = std::max(1, std::min(l.area.w * 3 / 4 / 640, l.area.h * 3 / 4 / 480));
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_->Handle(), &x, &y);
  const Layout framed{SDL_Rect{x, y, 640 * scale, 480 * scale}, scale, x, y};
  EXPECT_TRUE(ScreenShows([&](const Screenshot& s) {
    return BlockIs(s, framed, 638, 479, kRed) && BlockIs(s, framed, 639, 479, kBlue);
  }));
  SDL_WarpMouseInWindow(window_->Handle(), 10 * scale + scale - 1, 20 * scale);
  EXPECT_TRUE(PumpUntil([&] { return Moved(*form_, 10, 20); }));

  PushKey(SDLK_RETURN, KMOD_LALT);
  ASSERT_TRUE(PumpUntil([&] { return core.FullScreenShown(); }));
  EXPECT_TRUE(ScreenShows([&](const Screenshot& s) {
    return BlockIs(s, l, 638, 479, kRed) && BlockIs(s, l, 639, 479, kBlue) &&
           (l.y == 0 || s.Is(l.area.w / 2, l.y - 1, kBlack));
  }));
  SDL_WarpMouseInWindow(window_->Handle(), l.x + 639 * l.scale, l.y + 479 * l.scale + l.scale - 1);
  EXPECT_TRUE(PumpUntil([&] { return Moved(*form_, 639, 479); }));
  SDL_WarpMouseInWindow(window_->Handle(), l.x + 300 * l.scale + l.scale / 2, 0);
  EXPECT_TRUE(PumpUntil([&] { return Moved(*form_, 300, 0); }));
}

}  // namespace
}  // namespace pelmora::testing
