// A real window on the X display: the SDL window system, the application with one form, and
// a display object of the SDL display service.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/application.h"
#include "platform/app/sdl/sdl_window_system.h"
#include "platform/video/sdl/sdl_video_system.h"
#include "screen_capture.h"

namespace pelmora::testing {

using platform::Application;
using platform::Event;
using platform::Form;
using platform::MouseButton;
using platform::Point;
using platform::ShiftState;

using Log = std::vector<std::string>;

// Stands for the components on the form: released with the form object, after OnDestroy.
struct Member {
  explicit Member(Log& log) : log(log) {}
  ~Member() { log.push_back("member gone"); }
  Log& log;
};

class TestForm : public Form {
 public:
  TestForm(Application& app, Log& log) : Form(app, "Pelmora test", 320, 240), member_(log) {
    OnDestroy = [&log](Form&) { log.push_back("destroy"); };
    OnKeyDown = [this](Form&, uint16_t key, ShiftState) { keys.push_back(key); };
    OnMouseMove = [this](Form&, ShiftState, int32_t x, int32_t y) { moves.push_back({x, y}); };
    OnMouseDown = [this](Form&, MouseButton b, ShiftState, int32_t x, int32_t y) {
      downs.push_back({b, {x, y}});
    };
  }
  std::vector<uint16_t> keys;
  std::vector<Point> moves;
  std::vector<std::pair<MouseButton, Point>> downs;

 private:
  Member member_;
};

class SdlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto system = std::make_unique<platform::SdlWindowSystem>();
    system_ = system.get();
    app_ = std::make_unique<Application>(std::move(system));
    form_ = &app_->CreateForm<TestForm>(log_);
    window_ = dynamic_cast<platform::SdlWindow*>(form_->Window());
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(videoSystem_.CreateDisplay(nullptr, display_), video::kOk);
  }

  // Full-screen in the given mode, with a flip chain.
  void EnterMode(uint32_t width, uint32_t height) {
    ASSERT_EQ(display_->SetCooperativeLevel(form_->Window(), true), video::kOk);
    ASSERT_EQ(display_->SetDisplayMode(width, height, 16, 0), video::kOk);
    video::SurfaceDesc desc;
    desc.flags = video::kDescCaps | video::kDescBackBufferCount;
    desc.caps = video::kCapsPrimarySurface | video::kCapsFlip | video::kCapsComplex;
    desc.backBufferCount = 1;
    ASSERT_EQ(display_->CreateSurface(desc, primary_), video::kOk);
    ASSERT_EQ(primary_->GetAttachedBackBuffer(back_), video::kOk);
  }

  // Processes window messages until done() holds or about two seconds passed.
  bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 200; ++i) {
      app_->ProcessMessages();
      if (done()) return true;
      app_->WaitForMessages(10);
    }
    return done();
  }

  // Captures the screen until check() accepts it (the X server may lag a present).
  bool ScreenShows(const std::function<bool(const Screenshot&)>& check, Screenshot* out = nullptr) {
    Screenshot shot;
    std::string error;
    for (int i = 0; i < 40; ++i) {
      app_->ProcessMessages();
      if (!CaptureScreen(shot, error)) {
        ADD_FAILURE() << error;
        return false;
      }
      if (check(shot)) {
        if (out) *out = shot;
        return true;
      }
      app_->WaitForMessages(25);
    }
    if (out) *out = shot;
    const std::string name =
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".ppm";
    SaveScreenshot(shot, name);
    ADD_FAILURE() << "the screen did not show what was expected; see " << name;
    return false;
  }

  void PushKey(SDL_Keycode key, uint16_t mods) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(window_->Handle());
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.keysym.mod = mods;
    SDL_PushEvent(&e);
  }

  // Declared first, released last: the display objects go before the window system.
  Log log_;
  std::unique_ptr<Application> app_;
  platform::SdlWindowSystem* system_ = nullptr;
  TestForm* form_ = nullptr;
  platform::SdlWindow* window_ = nullptr;
  video::SdlVideoSystem videoSystem_;
  std::shared_ptr<video::Display> display_;
  std::shared_ptr<video::Surface> primary_;
  std::shared_ptr<video::Surface> back_;
};

// 5-6-5 pixel values of the pure colours, and what the screen shows for them.
constexpr uint32_t kRed565 = 0xF800, kGreen565 = 0x07E0, kBlue565 = 0x001F;
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kBlack = 0;

// Where a mode's picture should sit on the desktop-sized window: the largest whole scale,
// centred.
struct Layout {
  SDL_Rect area;
  int scale;
  int x;
  int y;
};

inline Layout ExpectedLayout(int width, int height) {
  Layout l;
  SDL_GetDisplayBounds(0, &l.area);
  l.scale = std::max(1, std::min(l.area.w / width, l.area.h / height));
  l.x = (l.area.w - width * l.scale) / 2;
  l.y = (l.area.h - height * l.scale) / 2;
  return l;
}

// Every screen pixel of mode pixel (mx, my) has the colour.
inline bool BlockIs(const Screenshot& s, const Layout& l, int mx, int my, uint32_t colour) {
  for (int dy = 0; dy < l.scale; ++dy) {
    for (int dx = 0; dx < l.scale; ++dx) {
      if (!s.Is(l.x + mx * l.scale + dx, l.y + my * l.scale + dy, colour)) return false;
    }
  }
  return true;
}

inline video::Result Fill(video::Surface& s, const video::Rect& r, uint32_t colour) {
  video::BltFx fx;
  fx.fillColor = colour;
  return s.Blt(&r, nullptr, nullptr, video::kBltColorFill | video::kBltWait, &fx);
}

}  // namespace pelmora::testing
