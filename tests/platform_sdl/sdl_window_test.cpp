#include <algorithm>
#include <thread>

#include "sdl_fixture.h"

namespace pelmora::testing {
namespace {

bool Moved(const TestForm& form, int32_t x, int32_t y) {
  return std::any_of(form.moves.begin(), form.moves.end(),
                     [&](const Point& p) { return p.x == x && p.y == y; });
}

void PushButton(platform::SdlWindow& window, uint8_t button, int x, int y) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = SDL_GetWindowID(window.Handle());
  e.button.button = button;
  e.button.state = SDL_PRESSED;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

TEST_F(SdlTest, PointerPositionsAreModePixelsBothWays) {
  EnterMode(320, 240);
  ASSERT_EQ(primary_->Flip(video::kFlipWait), video::kOk);
  SDL_Rect area;
  SDL_GetDisplayBounds(0, &area);
  const int scale = std::min(area.w / 320, area.h / 240);
  const int ox = (area.w - 320 * scale) / 2;
  const int oy = (area.h - 240 * scale) / 2;

  // The X server moves the pointer to window pixels; the form hears mode pixels.
  SDL_WarpMouseInWindow(window_->Handle(), ox + 100 * scale + scale - 1, oy + 50 * scale);
  EXPECT_TRUE(PumpUntil([&] { return Moved(*form_, 100, 50); }));

  // And back: a mode pixel becomes the middle of its block of window pixels.
  app_->MovePointer(Point{200, 100});
  int gx = 0, gy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  EXPECT_EQ(gx, area.x + ox + 200 * scale + scale / 2);
  EXPECT_EQ(gy, area.y + oy + 100 * scale + scale / 2);
  EXPECT_TRUE(PumpUntil([&] { return Moved(*form_, 200, 100); }));

  // The mode is the whole screen: over the letterbox the pointer is at the picture's edge.
  if (oy > 0) {
    SDL_WarpMouseInWindow(window_->Handle(), ox + 7 * scale, oy / 2);
    EXPECT_TRUE(PumpUntil([&] { return Moved(*form_, 7, 0); }));
    SDL_WarpMouseInWindow(window_->Handle(), ox + 9 * scale, area.h - 1);
    EXPECT_TRUE(PumpUntil([&] { return Moved(*form_, 9, 239); }));
  }

  // Buttons likewise; side buttons have no form event.
  PushButton(*window_, SDL_BUTTON_X1, ox + 5 * scale, oy + 5 * scale);
  PushButton(*window_, SDL_BUTTON_RIGHT, ox + 10 * scale, oy + 20 * scale);
  ASSERT_TRUE(PumpUntil([&] { return !form_->downs.empty(); }));
  ASSERT_EQ(form_->downs.size(), 1u);
  EXPECT_EQ(form_->downs[0].first, MouseButton::Right);
  EXPECT_EQ(form_->downs[0].second.x, 10);
  EXPECT_EQ(form_->downs[0].second.y, 20);
}

TEST_F(SdlTest, AltEnterTogglesBetweenFullScreenAndAWindow) {
  EnterMode(320, 240);
  auto& core = *window_->Core();
  SDL_Rect area;
  SDL_GetDisplayBounds(0, &area);
  ASSERT_TRUE(core.FullScreenShown());

  PushKey(SDLK_RETURN, KMOD_LALT);
  ASSERT_TRUE(PumpUntil([&] { return !core.FullScreenShown(); }));
  const int scale = std::max(1, std::min(area.w * 3 / 4 / 320, area.h * 3 / 4 / 240));
  int w, h;
  SDL_GetWindowSize(window_->Handle(), &w, &h);
  EXPECT_EQ(w, 320 * scale);
  EXPECT_EQ(h, 240 * scale);
  EXPECT_FALSE(SDL_GetWindowFlags(window_->Handle()) & SDL_WINDOW_BORDERLESS);
  EXPECT_TRUE(form_->keys.empty());      // the window's business, not the game's
  EXPECT_EQ(form_->ClientWidth(), 320);  // still the mode to the game

  // The picture follows into the window, at the window's scale.
  ASSERT_EQ(Fill(*back_, video::Rect{0, 0, 320, 240}, kRed565), video::kOk);
  ASSERT_EQ(Fill(*back_, video::Rect{0, 0, 1, 1}, kBlue565), video::kOk);
  ASSERT_EQ(primary_->Flip(video::kFlipWait), video::kOk);
  int x, y;
  SDL_GetWindowPosition(window_->Handle(), &x, &y);
  EXPECT_TRUE(ScreenShows([&](const Screenshot& s) {
    return s.Is(x, y, kBlue) && s.Is(x + scale - 1, y + scale - 1, kBlue) &&
           s.Is(x + scale, y, kRed) && s.Is(x + w - 1, y + h - 1, kRed);
  }));
  app_->MovePointer(Point{10, 10});
  int gx = 0, gy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  EXPECT_EQ(gx, x + 10 * scale + scale / 2);
  EXPECT_EQ(gy, y + 10 * scale + scale / 2);

  PushKey(SDLK_RETURN, KMOD_RALT);
  ASSERT_TRUE(PumpUntil([&] { return core.FullScreenShown(); }));
  SDL_GetWindowSize(window_->Handle(), &w, &h);
  EXPECT_EQ(w, area.w);
  EXPECT_EQ(h, area.h);
  EXPECT_TRUE(SDL_GetWindowFlags(window_->Handle()) & SDL_WINDOW_BORDERLESS);

  // Enter alone is an ordinary key.
  PushKey(SDLK_RETURN, KMOD_NONE);
  PushKey(SDLK_z, KMOD_NONE);
  EXPECT_TRUE(PumpUntil([&] { return form_->keys.size() == 2; }));
  EXPECT_EQ(form_->keys, (std::vector<uint16_t>{13, 90}));
}

// Closing the window (or a quit request) ends the run: the loop is blocked waiting when it
// comes, then OnDestroy runs before the form's members go.
class SdlCloseTest : public SdlTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SdlCloseTest, ClosingTheWindowEndsTheRunInOrder) {
  const bool windowClose = GetParam();
  int idles = 0;
  app_->OnIdle = [&](Application&, bool&) {
    if (++idles > 1) return;
    SDL_Event e;
    SDL_zero(e);
    if (windowClose) {
      e.type = SDL_WINDOWEVENT;
      e.window.event = SDL_WINDOWEVENT_CLOSE;
      e.window.windowID = SDL_GetWindowID(window_->Handle());
    } else {
      e.type = SDL_QUIT;
    }
    SDL_PushEvent(&e);
  };
  app_->Run();
  EXPECT_TRUE(app_->Terminated());
  EXPECT_EQ(idles, 1);
  EXPECT_EQ(log_, (Log{"destroy", "member gone"}));
  EXPECT_EQ(app_->MainForm(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(WindowCloseAndQuit, SdlCloseTest, ::testing::Bool());

TEST_F(SdlTest, UserEventsPostedFromAnotherThreadArrive) {
  std::vector<int32_t> codes;
  app_->OnUserEvent = [&](int32_t code) { codes.push_back(code); };
  std::thread poster([&] {
    for (int i = 1; i <= 3; ++i) system_->PostUserEvent(i);
  });
  poster.join();
  EXPECT_TRUE(PumpUntil([&] { return codes.size() == 3; }));
  EXPECT_EQ(codes, (std::vector<int32_t>{1, 2, 3}));
}

}  // namespace
}  // namespace pelmora::testing
