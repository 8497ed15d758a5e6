// The whole game on the headless backends, in a fresh copy of the test game folder: a test
// starts the form, pushes input, runs frames and reads the state, the screen and the sound.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "display/vexa_debug.h"
#include "display/vexa_surface.h"
#include "platform/app/application.h"
#include "platform/app/headless/headless_window_system.h"
#include "platform/audio/headless/headless_audio_system.h"
#include "platform/video/headless/headless_video_system.h"
#include "shell/main.h"
#include "sound/murio_debug.h"
#include "tests/support/test_folder.h"

namespace pelmora::testing {

// Whether the work screen shows `text` from cell (col, row) on: every inked pixel of each
// character's glyph is there (the glyphs are copied with the sheet's colour key).
inline bool ScreenShowsText(TForm1& form, std::string_view text, int32_t col, int32_t row) {
  display::TVexaSurface& sheet = *form.SpriteSheet();
  display::TVexaSurface& work = *form.WorkScreen();
  const uint32_t key = sheet.ColorKey();
  for (size_t i = 0; i < text.size(); ++i) {
    const video::Rect& glyph = form.Kit.Rects.FontRects[static_cast<uint8_t>(text[i]) - 32];
    const int32_t x0 = 8 * (col + static_cast<int32_t>(i)), y0 = 8 * row;
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) {
        const uint32_t ink = sheet.GetPixel(glyph.left + x, glyph.top + y);
        if (ink != key && work.GetPixel(x0 + x, y0 + y) != ink) return false;
      }
  }
  return true;
}

class GameRig : public ::testing::Test {
 protected:
  void SetUp() override {
    oldDir_ = std::filesystem::current_path();
    dir_ = FreshTestFolder("game");
    std::filesystem::copy(PELMORA_TEST_DATA_DIR, dir_, std::filesystem::copy_options::recursive);
    std::filesystem::current_path(dir_);
    display::VexaLog().SetFolder(dir_.string());
    display::VexaLog().Reset();
    sound::MurioLog().SetFolder(dir_.string());
    sound::MurioLog().Reset();

    auto system = std::make_unique<platform::HeadlessWindowSystem>(1000);
    system_ = system.get();
    app_ = std::make_unique<platform::Application>(std::move(system));
  }
  void TearDown() override {
    app_.reset();
    std::filesystem::current_path(oldDir_);
    display::VexaLog().SetFolder("");
    sound::MurioLog().SetFolder("");
  }

  TForm1& Start() { return app_->CreateForm<TForm1>(video_, audio_); }
  void WriteSettings(const std::string& text) { std::ofstream(dir_ / "pelmora.ini") << text; }
  std::string ReadFile(const std::filesystem::path& path) { return ReadTestFile(path); }

  std::filesystem::path oldDir_, dir_;
  video::headless::HeadlessVideoSystem video_;
  audio::headless::HeadlessAudioSystem audio_;
  platform::HeadlessWindowSystem* system_ = nullptr;
  std::unique_ptr<platform::Application> app_;
};

}  // namespace pelmora::testing
