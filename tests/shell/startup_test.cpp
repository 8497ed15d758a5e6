// The game coming up and going down on the headless backends: display mode, surfaces,
// frames, settings at shutdown, and the start-up failure without a usable mode.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/vxarc.h"
#include "display/vexa.h"
#include "display/vexa_debug.h"
#include "display/vexa_surface.h"
#include "game_rig.h"
#include "platform/app/application.h"
#include "platform/app/atomic_file.h"
#include "platform/app/headless/headless_window_system.h"
#include "platform/video/headless/headless_display.h"
#include "platform/video/headless/headless_video_system.h"
#include "shell/main.h"

namespace fs = std::filesystem;
using namespace pelmora;

namespace {

using StartupTest = pelmora::testing::GameRig;

TEST_F(StartupTest, ComesUpFullScreen320AndRunsFrames) {
  TForm1& form = Start();
  auto display = video_.CurrentDisplay();
  ASSERT_TRUE(display);
  EXPECT_TRUE(display->Exclusive());
  EXPECT_EQ(display->CurrentMode().width, 320u);
  EXPECT_EQ(display->CurrentMode().height, 240u);
  EXPECT_EQ(display->CurrentMode().bitCount, 16u);
  EXPECT_TRUE(form.Vexa1().FullScreen());
  EXPECT_EQ(form.Startup.AppDir, dir_.string() + "/");
  EXPECT_FALSE(form.Startup.VgaActive);
  EXPECT_FALSE(system_->PointerVisible());
  ASSERT_TRUE(app_->OnIdle);

  // The sheet came from the asset archive: its key pixel is black and the logo is there.
  EXPECT_FALSE(fs::exists(dir_ / "vexa.debug"));
  EXPECT_EQ(form.SpriteSheet()->ColorKey(), 0u);
  uint32_t logoInk = 0;
  for (int32_t y = 168; y < 240; ++y)
    for (int32_t x = 0; x < 96; ++x) logoInk |= form.SpriteSheet()->GetPixel(x, y);
  EXPECT_NE(logoInk, 0u);

  const uint32_t flipsBefore = video_.FlipCount();
  const uint32_t start = app_->TickCount();
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(app_->Idle());
  EXPECT_EQ(video_.FlipCount(), flipsBefore + 5);
  // The frame limiter held each frame to at least FrameRoop milliseconds.
  EXPECT_GE(app_->TickCount() - start, 5u * 16u);
}

TEST_F(StartupTest, WithoutTheAssetArchiveTheLogSaysWhyAndTheGameGoesOn) {
  fs::remove(dir_ / "Pelmora.vxa");
  Start();
  EXPECT_NE(
      ReadFile(dir_ / "vexa.debug").find("アーカイブからのビットマップの読み取りに失敗しました"),
      std::string::npos);
  EXPECT_FALSE(app_->Idle());
}

// A damaged archive: the log line keeps the layer's text and adds the reader's own reason,
// in the file and on stderr, and the game still comes up.
TEST_F(StartupTest, ADamagedArchiveLogsTheReadersReason) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"cut short after its header", [](std::string& bytes) { bytes.resize(300); }},
      {"only a few bytes", [](std::string& bytes) { bytes.resize(6); }},
      {"header overwritten", [](std::string& bytes) { bytes.replace(0, 8, "NOTANARC"); }},
  };
  const std::string archive = ReadFile(dir_ / "Pelmora.vxa");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = archive;
    c.damage(bytes);
    std::ofstream(dir_ / "Pelmora.vxa", std::ios::binary | std::ios::trunc) << bytes;
    std::string reason;
    try {
      ReadArchiveEntry("Pelmora.vxa", "pelmoranf.bmp");
    } catch (const EVXAError& e) {
      reason = e.what();
    }
    ASSERT_FALSE(reason.empty()) << "the damage went unnoticed by the reader";

    display::VexaLog().Reset();
    sound::MurioLog().Reset();
    auto system = std::make_unique<platform::HeadlessWindowSystem>(1000);
    system_ = system.get();
    app_ = std::make_unique<platform::Application>(std::move(system));
    ::testing::internal::CaptureStderr();
    Start();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string line = "アーカイブからのビットマップの読み取りに失敗しました: " + reason;
    EXPECT_NE(ReadFile(dir_ / "vexa.debug").find("debug#00001 ... " + line + "\r\n"),
              std::string::npos);
    EXPECT_NE(err.find("pelmora: debug#00001 ... " + line + "\n"), std::string::npos) << err;
    EXPECT_FALSE(app_->Idle());
    app_.reset();
  }
}

TEST_F(StartupTest, EscapeOnTheTitleQuitsAndShutdownSavesSettings) {
  Start();
  system_->PushKey(27);
  app_->Run();
  EXPECT_TRUE(app_->Terminated());
  const std::string ini = ReadFile(dir_ / "pelmora.ini");
  EXPECT_NE(ini.find("[Control]"), std::string::npos);
  EXPECT_NE(ini.find("FrameRoop=16"), std::string::npos);
  EXPECT_EQ(ini.find("NameEntry"), std::string::npos);
}

// A handler that throws while start-up pumps messages breaks start-up off before most
// settings were read: shutting down then must not write defaults over the player's file.
TEST_F(StartupTest, StartUpBrokenOffLeavesTheSettingsFileAlone) {
  {
    std::ofstream ini(dir_ / "pelmora.ini");
    ini << "[Other]\nRed=7\n";
  }
  app_->OnUserEvent = [](int32_t) { throw std::runtime_error("handler failed"); };
  system_->PostUserEvent(1);
  EXPECT_THROW(Start(), std::runtime_error);
  app_.reset();
  EXPECT_EQ(ReadFile(dir_ / "pelmora.ini"), "[Other]\nRed=7\n");
}

// Saves cut off by a crash in an earlier run (after the temporary file was written, before
// it took its name) leave temporary files in the game folder, record/ and replay/; the next
// start removes them. One of a game still running stays, and so do the player's files.
TEST_F(StartupTest, LeftoversOfCrashedSavesGoAtTheNextStart) {
  fs::create_directories(dir_ / "replay");
  const std::vector<fs::path> saved = {dir_ / "pelmora.ini", dir_ / "record" / "quick.urd",
                                       dir_ / "replay" / "quick-stage01-20261220-101500.rpl",
                                       dir_ / "snap0.bmp"};
  for (const fs::path& file : saved) {
    pelmora::testing::WriteTestFile(file, "before");
    const pid_t child = ::fork();
    if (child == 0) {
      platform::InjectAtomicWriteCrash(platform::AtomicWriteStep::Rename);
      platform::WriteFileAtomically(file.string(), "after", 5);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == platform::kAtomicWriteCrashExit);
  }
  const auto leftovers = [](const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      int64_t pid = 0;
      const std::string name = entry.path().filename();
      if (platform::ParseTemporaryFileName(name, &pid)) names.push_back(name);
    }
    return names;
  };
  ASSERT_EQ(leftovers(dir_).size(), 2u);
  ASSERT_EQ(leftovers(dir_ / "record").size(), 1u);
  ASSERT_EQ(leftovers(dir_ / "replay").size(), 1u);
  // A running game's save in progress, and files of the player with names like the game's.
  const std::string running = platform::TemporaryFileName(::getpid(), 1000000000);
  pelmora::testing::WriteTestFile(dir_ / running, "another game is writing this");
  pelmora::testing::WriteTestFile(dir_ / "pelmora.ini.4Zx1aS", "a player's");
  pelmora::testing::WriteTestFile(dir_ / "record" / ".pelmora-notes.tmp", "a player's");

  TForm1& form = Start();
  EXPECT_TRUE(form.Startup.Completed);
  EXPECT_EQ(leftovers(dir_), std::vector<std::string>{running});
  EXPECT_TRUE(leftovers(dir_ / "record").empty());
  EXPECT_TRUE(leftovers(dir_ / "replay").empty());
  EXPECT_TRUE(fs::exists(dir_ / "pelmora.ini.4Zx1aS"));
  EXPECT_TRUE(fs::exists(dir_ / "record" / ".pelmora-notes.tmp"));
  for (const fs::path& file : saved) EXPECT_EQ(ReadFile(file), "before") << file;
}

TEST_F(StartupTest, FrameLimiterSurvivesTheTickCountWrapping) {
  TForm1& form = Start();
  system_->GetClock().Set(0xFFFFFFF8u, true);
  form.Frame.LastFrameTick = 0xFFFFFFF8u;
  ASSERT_FALSE(app_->Idle());
  // 16 ms after 0xFFFFFFF8 is 8 past the wrap, not four billion milliseconds later.
  EXPECT_EQ(form.Frame.LastFrameTick, 8u);
}

// The message is in the player's language, which start-up has taken from the settings before
// it looks for the mode.
TEST_F(StartupTest, NoUsableModeWarnsAndEndsWithoutTouchingTheSettings) {
  const struct {
    const char* language;
    const char* message;
  } kCases[] = {
      {"ja", "FullScreen：640x480 HighColor(16bit) mode is not available."},
      {"en", "Full screen: the 640x480 16-bit color mode is not available."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.language);
    TearDown();
    SetUp();
    video_.SetModes({video::DisplayMode{800, 600, 16, 60}, video::DisplayMode{640, 480, 32, 60}});
    const std::string settings = std::string("[Other]\nRed=7\nLanguage=") + c.language + "\n";
    WriteSettings(settings);
    TForm1& form = Start();
    EXPECT_TRUE(form.Startup.StartupFailed);
    EXPECT_TRUE(form.Settings.VGA);  // forced: no 320x240 mode
    ASSERT_EQ(system_->Warnings().size(), 1u);
    EXPECT_EQ(system_->Warnings()[0].text, c.message);
    EXPECT_TRUE(app_->Terminated());
    EXPECT_FALSE(app_->OnIdle);
    app_->Run();
    EXPECT_EQ(ReadFile(dir_ / "pelmora.ini"), settings);
  }
}

// Frames 20 ms apart: the fiftieth ends exactly 1000 ms into the period, which does not
// close it; the fifty-first does, and is the first frame counted in the next period.
TEST_F(StartupTest, FramesPerSecondCountOverPeriodsOfMoreThanASecond) {
  WriteSettings("[Other]\nFrameRoop=20\n");
  TForm1& form = Start();
  for (int i = 0; i < 50; ++i) ASSERT_FALSE(app_->Idle());
  EXPECT_EQ(form.Frame.CurrentFps, 0);
  EXPECT_EQ(form.Frame.FramesThisSecond, 50);
  ASSERT_FALSE(app_->Idle());
  EXPECT_EQ(form.Frame.CurrentFps, 50);
  EXPECT_EQ(form.Frame.FramesThisSecond, 1);
  EXPECT_EQ(form.Frame.PulseCounter, 51 % 32);
}

struct PresentCase {
  const char* name;
  const char* settings;
  uint32_t flipsPerFrame;
  int32_t scale, offsetX, offsetY;  // visible (offset + scale * x) shows work screen x
};

class PresentTest : public StartupTest, public ::testing::WithParamInterface<PresentCase> {};

TEST_P(PresentTest, TheWorkScreenLandsWhereTheModeAndSettingsSay) {
  const PresentCase& c = GetParam();
  WriteSettings(c.settings);
  TForm1& form = Start();
  const uint32_t flips = video_.FlipCount();
  ASSERT_FALSE(app_->Idle());
  EXPECT_EQ(video_.FlipCount() - flips, c.flipsPerFrame);

  auto visible = video_.VisibleSurface();
  ASSERT_TRUE(visible);
  uint32_t ink = 0;
  for (const platform::Point p : {platform::Point{0, 0}, platform::Point{319, 239},
                                  platform::Point{17, 200}, platform::Point{160, 20}}) {
    const uint32_t work = form.WorkScreen()->GetPixel(p.x, p.y);
    ink |= work;
    EXPECT_EQ(visible->PixelAt(c.offsetX + c.scale * p.x, c.offsetY + c.scale * p.y), work)
        << p.x << "," << p.y;
  }
  EXPECT_NE(ink, 0u);  // the title was drawn, so the comparison means something
  if (c.offsetX > 0) {
    EXPECT_EQ(visible->PixelAt(0, 0), 0u);  // the border stays cleared
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PresentTest,
    ::testing::Values(
        PresentCase{"Flip320", "[Graphic]\nVSync=1\n", 1, 1, 0, 0},
        PresentCase{"Blit320", "[Graphic]\nVSync=0\n", 0, 1, 0, 0},
        PresentCase{"FlipCentred640", "[Graphic]\nVGA=1\nVSync=1\n", 1, 1, 160, 120},
        PresentCase{"BlitCentred640", "[Graphic]\nVGA=1\nVSync=0\n", 0, 1, 160, 120},
        PresentCase{"FlipStretched640", "[Graphic]\nVGA=1\nStretch=1\nVSync=1\n", 1, 2, 0, 0},
        PresentCase{"BlitStretched640", "[Graphic]\nVGA=1\nStretch=1\nVSync=0\n", 0, 2, 0, 0}),
    [](const ::testing::TestParamInfo<PresentCase>& info) { return info.param.name; });

}  // namespace
