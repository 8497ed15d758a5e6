// A form with a display component on the headless window system and display service, and
// the display log redirected into a folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "display/vexa.h"
#include "display/vexa_debug.h"
#include "platform/app/application.h"
#include "platform/app/form.h"
#include "platform/app/headless/headless_window_system.h"
#include "platform/video/headless/headless_video_system.h"

namespace pelmora::display::testing {

using video::headless::DisplayOp;
using video::headless::HeadlessVideoSystem;
using SurfaceOp = video::MemorySurface::Op;

class TestForm : public platform::Form {
 public:
  // setup runs on the component before the form's window is created, as a form's
  // properties are read before it is shown.
  TestForm(platform::Application& app, video::VideoSystem& video,
           const std::function<void(TestForm&)>& setup)
      : Form(app, "Pelmora", 320, 240) {
    OnCreate = [this](Form&) { events.push_back("form create"); };
    OnPaint = [this](Form&) { events.push_back("form paint"); };
    Vexa1 = std::make_unique<TVexa>(*this, video);
    Vexa1->AutoDisplayModeInitialize = false;
    if (setup) setup(*this);
  }

  std::vector<std::string> events;
  std::unique_ptr<TVexa> Vexa1;
};

// A folder per test, so that tests run side by side do not share a log.
inline std::string TestFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  const std::filesystem::path dir = std::filesystem::current_path() / "out" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string() + "/";
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = TestFolder();
    VexaLog().SetFolder(folder);
    VexaLog().Reset();
    auto system = std::make_unique<platform::HeadlessWindowSystem>();
    windows = system.get();
    app = std::make_unique<platform::Application>(std::move(system));
  }
  void TearDown() override {
    // Handlers of a test may hold its locals, which are gone by now.
    if (form && app && app->MainForm() == form) {
      TVexa& v = *form->Vexa1;
      v.OnInit = nullptr;
      v.OnRestore = v.OnChangeDisplayMode = v.OnCleanUp = v.OnDestroy = nullptr;
    }
    form = nullptr;
    app.reset();
    VexaLog().SetFolder("");
    VexaLog().Reset();
  }

  // Makes the form; its creation runs the display's hook (a 128x128 windowed display, the
  // form's own OnCreate, then OnInit).
  TestForm& MakeForm(const std::function<void(TestForm&)>& setup = {}) {
    form = &app->CreateForm<TestForm>(video, setup);
    return *form;
  }
  // The form, switched to a full-screen mode of the given size.
  TVexa& FullScreen(int32_t width = 320, int32_t height = 240) {
    MakeForm();
    Vexa().ChangeDisplayMode(width, height, 16, 0);
    return Vexa();
  }
  TVexa& Vexa() { return *form->Vexa1; }
  std::string Log() const { return ReadFile(folder + "vexa.debug"); }

  std::string folder;
  HeadlessVideoSystem video;
  platform::HeadlessWindowSystem* windows = nullptr;
  std::unique_ptr<platform::Application> app;
  TestForm* form = nullptr;
};

}  // namespace pelmora::display::testing
