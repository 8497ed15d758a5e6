// The busy replay through a real window on the X server: after every frame the screen shows
// exactly the full conversion of that frame's picture, with only what changed sent, through an
// expose and a change to the 640x480 mode and back. ctest runs this on both routes: the window
// surface, and SDL's GL renderer on the virtual server's software rasteriser.
#include <SDL.h>

#include <cstring>
#include <memory>

#include "busy_replay.h"
#include "platform/app/sdl/picture_layout.h"
#include "platform/app/sdl/rgb565_scaler.h"
#include "platform/app/sdl/sdl_window_system.h"
#include "root_capture.h"
#include "tests/platform_sdl/screen_capture.h"

namespace pelmora::testing {
namespace {

using platform::FrameLayout;
using platform::Picture;
using platform::PictureLayout;
using platform::PresentRoute;

class WindowPresent : public BusyReplayRig {
 protected:
  void SetUp() override {
    BusyReplayRig::SetUp();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (ctest gives it one)";
    system_sdl_ = std::make_unique<platform::SdlWindowSystem>();
    window_ = system_sdl_->CreateMainWindow("Pelmora present test", 320, 240);
    core_ = dynamic_cast<platform::SdlWindow&>(*window_).Core();
  }
  void TearDown() override {
    if (core_) core_->ForgetPicture(shown_);
    core_.reset();
    window_.reset();
    system_sdl_.reset();
    BusyReplayRig::TearDown();
  }

  // Lets the window system handle what the X server sent (exposes redraw there).
  void PumpWindow() {
    platform::Event event;
    while (system_sdl_->NextEvent(event, 0)) {
    }
  }

  // The screen as the full conversion of picture shows it in the current mode: black bars, the
  // table's colours (the renderer's own conversion may round a little differently).
  ::testing::AssertionResult ScreenShowsFullConversion(const Picture& picture, int32_t frame) {
    SDL_Rect desktop{0, 0, 0, 0};
    SDL_GetDisplayBounds(0, &desktop);
    const PictureLayout layout = FrameLayout(desktop.w, desktop.h, mode_.x, mode_.y);
    const bool exact = core_->Route() == PresentRoute::kWindowSurface;
    Screenshot shot;
    std::string error, difference;
    for (int attempt = 0; attempt < 20; ++attempt) {
      if (attempt > 0) SDL_Delay(20);
      PumpWindow();
      if (!capture_.Capture(shot, error)) return ::testing::AssertionFailure() << error;
      difference = FirstDifference(shot, picture, layout, exact);
      if (difference.empty()) return ::testing::AssertionSuccess();
    }
    const std::string name = "frame" + std::to_string(frame) + ".ppm";
    SaveScreenshot(shot, name);
    return ::testing::AssertionFailure()
           << "after frame " << frame << ": " << difference << " (see " << name << ")";
  }

  std::string FirstDifference(const Screenshot& shot, const Picture& picture,
                              const PictureLayout& layout, bool exact) const {
    std::vector<uint32_t> expected(static_cast<size_t>(shot.width));
    int pictureRow = -2;
    for (int y = 0; y < shot.height; ++y) {
      const int py = y >= layout.area.y ? (y - layout.area.y) / layout.scale : -1;
      if (py != pictureRow) {
        // The row the full conversion shows: black bars, each picture pixel scale wide.
        pictureRow = py;
        std::fill(expected.begin(), expected.end(), 0u);
        if (py >= 0 && py < picture.height) {
          const auto* row = static_cast<const uint8_t*>(picture.pixels) + py * picture.pitch;
          for (int px = 0; px < picture.width; ++px) {
            uint16_t v;
            std::memcpy(&v, row + 2 * px, 2);
            const uint32_t rgb = scaler_.Convert(v) & 0xFFFFFF;
            for (int k = 0; k < layout.scale; ++k) {
              const int x = layout.area.x + px * layout.scale + k;
              if (x >= 0 && x < shot.width) expected[x] = rgb;
            }
          }
        }
      }
      const uint32_t* got = shot.pixels.data() + static_cast<size_t>(y) * shot.width;
      if (exact && std::memcmp(got, expected.data(), expected.size() * 4) == 0) continue;
      for (int x = 0; x < shot.width; ++x) {
        if (exact ? got[x] != expected[x] : !shot.Is(x, y, expected[x])) {
          char text[96];
          std::snprintf(text, sizeof text, "(%d, %d) shows 0x%06X, not 0x%06X", x, y, got[x],
                        expected[x]);
          return text;
        }
      }
    }
    return "";
  }

  void Show(const Picture& picture) {
    shown_ = picture.pixels;
    ASSERT_TRUE(
        core_->Present(picture.pixels, picture.pitch, picture.width, picture.height, false));
  }

  std::unique_ptr<platform::SdlWindowSystem> system_sdl_;
  std::unique_ptr<platform::NativeWindow> window_;
  std::shared_ptr<platform::SdlWindowCore> core_;
  const void* shown_ = nullptr;
  RootCapture capture_;
  platform::Point mode_{320, 240};
  platform::Rgb565Scaler scaler_{0xFF0000, 0xFF00, 0xFF, 0};
};

TEST_F(WindowPresent, EveryFrameOfTheBusyReplayIsOnTheScreenExactly) {
  ASSERT_TRUE(core_->BeginMode(320, 240));
  ASSERT_TRUE(core_->PreparePresentation());
  std::vector<uint16_t> doubled;
  const bool played = PlayBusy([&](const FramePicture& frame, int32_t n) {
    Picture picture = frame.View();
    if (n == 300) {
      // The options switch to the 640x480 mode with the picture stretched...
      ASSERT_TRUE(core_->BeginMode(640, 480));
      mode_ = {640, 480};
    } else if (n == 400) {
      // ...and back.
      ASSERT_TRUE(core_->BeginMode(320, 240));
      mode_ = {320, 240};
    }
    if (mode_.x == 640) {
      doubled = frame.Doubled();
      picture = Picture{doubled.data(), 1280, 640, 480};
    }
    Show(picture);
    if (n == 200) {
      // Another window covers part of ours and goes: what it covered is drawn again.
      SDL_Window* cover = SDL_CreateWindow("cover", 0, 0, 400, 300, SDL_WINDOW_BORDERLESS);
      ASSERT_NE(cover, nullptr);
      SDL_Surface* s = SDL_GetWindowSurface(cover);
      ASSERT_NE(s, nullptr);
      SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 255, 255));
      SDL_UpdateWindowSurface(cover);
      SDL_Delay(50);
      SDL_DestroyWindow(cover);
    }
    ASSERT_TRUE(ScreenShowsFullConversion(picture, n));
  });
  EXPECT_TRUE(played);
  const platform::PresentStats* stats = core_->Stats();
  ASSERT_NE(stats, nullptr);
  std::printf("%s route: %llu presents, %llu puts, %.1f %% of the window's pixels a frame\n",
              core_->Route() == PresentRoute::kWindowSurface ? "window-surface" : "renderer",
              static_cast<unsigned long long>(stats->presents),
              static_cast<unsigned long long>(stats->puts),
              100.0 * double(stats->pixels) / double(stats->presents + 1) / double(1280 * 1024));
}

}  // namespace
}  // namespace pelmora::testing
