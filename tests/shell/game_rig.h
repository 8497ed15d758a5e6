// The whole game on the headless backends, in a fresh copy of the test game folder: a test
// starts the form, pushes input, runs frames and reads the state, the screen and the sound.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "display/vexa_debug.h"
#include "platform/app/application.h"
#include "platform/app/headless/headless_window_system.h"
#include "platform/audio/headless/headless_audio_system.h"
#include "platform/video/headless/headless_video_system.h"
#include "shell/main.h"
#include "sound/murio_debug.h"
#include "tests/support/test_folder.h"

namespace pelmora::testing {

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
