// The display component: the form-creation hook, mode matching, presenting, and keeping the
// registered surfaces across a mode change and a loss.
#include <gtest/gtest.h>

#include "display/vexa_surface.h"
#include "display_rig.h"

namespace pelmora::display::testing {
namespace {

using video::DisplayMode;
using video::Rect;

// Runs the display component on the headless window system and video service and judges it by what
// they record: the visible pixels, the flips, the waits, the drivers and the live surfaces.
// Settings that form creation depends on, such as the desktop depth or the driver list, are made
// before MakeForm, because that call already creates the first display and fires OnInit.
// FullScreen then adds a first mode change, so tests that use it start from an exclusive display.
// Handlers record into locals of the test, and an empty log shows that nothing was reported as an
// error.
struct InitCase {
  const char* what;
  bool automatic;
  bool fullScreen;
  int32_t width, height;
  bool wantNeedChange;
  // 128 stands for the first windowed display having been kept, in which case the height is
  // expected to be 128 too.
  int32_t wantBackWidth;
  bool wantFullScreenDisplay;
};

void PrintTo(const InitCase& c, std::ostream* os) {
  *os << c.what;
}

// The rig comes from DisplayTest and the case from the parameter; the log folder is separate for
// each case, since its name includes the test's name.
class FormCreationTest : public DisplayTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(FormCreationTest, FirstDisplayThenFormHandlerThenOnInit) {
  const InitCase& c = GetParam();
  bool needChange = false;
  int32_t backWidth = 0, backHeight = 0;
  bool exclusive = false;
  // The callback runs before the form's window is created, which is the last moment at which these
  // properties still shape the first display.
  TestForm& f = MakeForm([&](TestForm& form) {
    TVexa& v = *form.Vexa1;
    v.AutoDisplayModeInitialize = c.automatic;
    v.InitializeFullScreen = c.fullScreen;
    v.InitialScreenWidth = c.width;
    v.InitialScreenHeight = c.height;
    v.InitialBitDepth = 16;
    // Capturing locals by reference works here because OnInit fires inside MakeForm, while they
    // are alive.
    v.OnInit = [&](platform::Form& sender, bool fNeedChange) {
      EXPECT_EQ(&sender, &form);
      EXPECT_TRUE(v.Initialized());
      EXPECT_FALSE(v.FirstInitPending());
      form.events.push_back("init");
      needChange = fNeedChange;
      // Sizes are taken inside the handler, so they show the display as OnInit finds it and not as
      // it is after creation.
      backWidth = v.BackBuffer()->Width();
      backHeight = v.BackBuffer()->Height();
      exclusive = video.CurrentDisplay()->Exclusive();
    };
  });
  // The form's own handler comes before OnInit, so a game's OnInit can use what OnCreate has set
  // up.
  EXPECT_EQ(f.events, (std::vector<std::string>{"form create", "init"}));
  EXPECT_EQ(needChange, c.wantNeedChange);
  EXPECT_EQ(backWidth, c.wantBackWidth);
  EXPECT_EQ(backHeight, c.wantBackWidth == 128 ? 128 : c.height);
  EXPECT_EQ(exclusive, c.wantFullScreenDisplay);
  EXPECT_EQ(Log(), "");
}

// OnInit is told that a change is needed when the automatic setting is off or when the wanted mode
// is not available. For 800x600 full screen the component keeps its 128x128 window and reports
// true, as if nothing automatic had been asked for.
INSTANTIATE_TEST_SUITE_P(
    Modes, FormCreationTest,
    ::testing::Values(InitCase{"game_sets_its_own_mode", false, true, 320, 240, true, 128, false},
                      InitCase{"automatic_window", true, false, 640, 480, false, 640, false},
                      InitCase{"automatic_full_screen", true, true, 320, 240, false, 320, true},
                      InitCase{"automatic_full_screen_mode_missing", true, true, 800, 600, true,
                               128, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(DisplayTest, WrongDesktopDepthWarnsAndEndsTheRunBeforeOnInit) {
  // The desktop's 24 bits conflict with the 16 asked for below; the depth must be set before the
  // form is made, since the check happens during creation.
  windows->SetDesktopBitDepth(24);
  bool initFired = false;
  MakeForm([&](TestForm& form) {
    form.Vexa1->AutoDisplayModeInitialize = true;
    form.Vexa1->InitialBitDepth = 16;
    form.Vexa1->OnInit = [&](platform::Form&, bool) { initFired = true; };
  });
  EXPECT_FALSE(initFired);
  EXPECT_TRUE(app->Terminated());
  ASSERT_EQ(windows->Warnings().size(), 1u);
  EXPECT_EQ(windows->Warnings()[0].text,
            "画面モードが不適切です。色数を 16 ビットに設定して、起動しなおしてください。");
}

// With the three modes set here, {0, 480, 0, 0} matches through 640x480 alone, while a rate of 85
// or a depth of 8 finds nothing because neither is listed.
TEST_F(DisplayTest, ModeMatchingTreatsZeroAsAnyAndLooksAtTheFirst256Modes) {
  video.SetModes({{320, 240, 16, 60}, {320, 240, 16, 75}, {640, 480, 16, 60}});
  MakeForm();
  TVexa& v = Vexa();
  struct {
    int32_t w, h, bits, rate;
    bool want;
  } cases[] = {
      {320, 240, 16, 0, true},  {320, 240, 16, 75, true}, {320, 240, 16, 85, false},
      {320, 240, 32, 0, false}, {0, 0, 0, 0, true},       {0, 480, 0, 0, true},
      {800, 600, 16, 0, false}, {0, 0, 8, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(v.IsDisplayModeAvailable(c.w, c.h, c.bits, c.rate), c.want)
        << c.w << "x" << c.h << "x" << c.bits << "@" << c.rate;
  }

  // Index 255 is the 256th mode and the last one looked at; index 256 is beyond the limit, so
  // 640x480 is not found although the service lists it.
  std::vector<DisplayMode> many(300, DisplayMode{1024, 768, 32, 60});
  many[255] = DisplayMode{320, 240, 16, 60};
  many[256] = DisplayMode{640, 480, 16, 60};
  video.SetModes(many);
  EXPECT_TRUE(v.IsDisplayModeAvailable(320, 240, 16, 0));
  EXPECT_FALSE(v.IsDisplayModeAvailable(640, 480, 16, 0));

  video.SetModes({});
  // Zeros accept any mode, but there must be at least one to accept.
  EXPECT_FALSE(v.IsDisplayModeAvailable(0, 0, 0, 0));
}

TEST_F(DisplayTest, NamedDriverIsUsedWhenListedElseTheDefault) {
  // The last value of an entry is the driver's id, which the checks below read back; -1 is what
  // the default driver gives.
  video.SetDrivers({{"Primary", "display", false, 0}, {"Second card", "card2", true, 7}});
  MakeForm();
  TVexa& v = Vexa();
  ASSERT_EQ(v.DriverList(), (std::vector<std::string>{"Primary (display)", "Second card (card2)"}));
  v.ChangeDisplayMode(320, 240, 16, 0, "Second card (card2)");
  EXPECT_EQ(video.CurrentDisplay()->DriverId(), 7);
  v.ChangeDisplayMode(320, 240, 16, 0, "second card (card2)");  // names compare exactly
  EXPECT_EQ(video.CurrentDisplay()->DriverId(), -1);
  // The failure is good for one call: it hits the named driver, and the second attempt, with the
  // default, succeeds.
  video.FailOperation(DisplayOp::CreateDisplay, video::kErrGeneric, 1);  // the named one fails
  v.ChangeDisplayMode(320, 240, 16, 0, "Second card (card2)");
  EXPECT_EQ(video.CurrentDisplay()->DriverId(), -1);
  // An unknown name and a driver that fails are both covered by the fallback and leave no line in
  // the log.
  EXPECT_EQ(Log(), "");
}

TEST_F(DisplayTest, FullScreenClearAndFlipShowTheBackColour) {
  TVexa& v = FullScreen(320, 240);
  ASSERT_TRUE(v.FullScreen());
  // In 16-bit pixels the 255 becomes 0x1F, the lowest five bits all set, which is the value read
  // back below.
  v.BackColor = v.MakeColor(0, 0, 0, 255);
  v.Clear();
  v.Flip();
  auto visible = video.VisibleSurface();
  ASSERT_TRUE(visible);
  EXPECT_EQ(visible->Width(), 320u);
  EXPECT_EQ(video.FlipCount(), 1u);
  EXPECT_EQ(visible->PixelAt(0, 0), 0x1Fu);
  EXPECT_EQ(visible->PixelAt(319, 239), 0x1Fu);

  // A refused flip falls back to copying the back buffer into the window.
  v.BackBuffer()->Fill(Rect{0, 0, 320, 240}, 0x07E0);
  // One refusal only, so the copy that replaces the flip runs undisturbed.
  video.FailOperation(SurfaceOp::Flip, video::kErrWasStillDrawing, 1);
  v.Flip();
  EXPECT_EQ(video.FlipCount(), 1u);
  // The single wait comes from the fallback copy; the real flip before it added none.
  EXPECT_EQ(video.VerticalBlankWaits(), 1u);
  EXPECT_EQ(visible->PixelAt(160, 120), 0x07E0u);
  EXPECT_EQ(Log(), "");
}

TEST_F(DisplayTest, ClearFillsTheWholeModeAfterA640x480Initialisation) {
  TVexa& v = FullScreen(640, 480);
  // A different colour is laid down first, so a pixel that Clear missed would lower the count.
  v.BackBuffer()->Fill(Rect{0, 0, 640, 480}, 0x1234);
  v.BackColor = 0xBEEF;
  v.Clear();
  // The back buffer is read without a flip, since Clear draws there and not on the visible
  // surface.
  const auto* back = video.VisibleSurface()->BackBuffer();
  uint32_t cleared = 0;
  for (uint32_t y = 0; y < 480; ++y) {
    // The comparison adds 1 for a match, so a complete clear sums to 640 * 480 = 307200.
    for (uint32_t x = 0; x < 640; ++x) cleared += back->PixelAt(x, y) == 0xBEEF;
  }
  EXPECT_EQ(cleared, 640u * 480u);
}

TEST_F(DisplayTest, WindowedFlipStretchesTheBackBufferOverTheClientArea) {
  // The offset makes a copy that ignores the window's position land in the wrong place.
  windows->SetWindowPosition(10, 20);
  MakeForm();  // 128x128 back buffer, 320x240 client area
  TVexa& v = Vexa();
  ASSERT_FALSE(v.FullScreen());
  // The buffer is split at column 64 of 128. Stretched to 320 columns, a factor of 2.5, the split
  // falls at column 160, so client column 159 must show the left colour and 160 the right one.
  v.BackBuffer()->Fill(Rect{0, 0, 64, 128}, 0x1111);
  v.BackBuffer()->Fill(Rect{64, 0, 128, 128}, 0x2222);
  v.Flip();
  auto screen = video.VisibleSurface();
  ASSERT_EQ(screen->Width(), 640u);  // the desktop
  EXPECT_EQ(screen->PixelAt(10, 20), 0x1111u);
  EXPECT_EQ(screen->PixelAt(10 + 159, 20 + 239), 0x1111u);
  EXPECT_EQ(screen->PixelAt(10 + 160, 20), 0x2222u);
  EXPECT_EQ(screen->PixelAt(10 + 319, 20 + 239), 0x2222u);
  // Pixels just left of, right of and below the client area must keep the desktop's 0.
  EXPECT_EQ(screen->PixelAt(9, 20), 0u);
  EXPECT_EQ(screen->PixelAt(10 + 320, 20), 0u);
  EXPECT_EQ(screen->PixelAt(10, 20 + 240), 0u);
  EXPECT_EQ(video.VerticalBlankWaits(), 1u);
  EXPECT_EQ(video.FlipCount(), 0u);
}

TEST_F(DisplayTest, SecondModeChangeRebuildsRegisteredSurfacesThenFiresOnChangeDisplayMode) {
  TVexa& v = FullScreen(320, 240);
  // The key 0x1F is chosen here and used again after the rebuild to show that it was carried over.
  auto sheet = TVexaSurface::CreateInVideoMemory(v, 320, 240, 0x1F);
  auto wall = TVexaSurface::CreateInSystemMemory(v, 192, 224, 0);
  // Made in video memory; rebuilt after the change where video memory is refused, so a sheet in
  // system memory afterwards is a new surface (an address could be handed out again).
  ASSERT_TRUE(sheet->SurfaceDesc().caps & video::kCapsVideoMemory);
  std::vector<std::string> events;
  // These handlers refer to locals of the test; the rig's TearDown clears them before the form is
  // destroyed.
  v.OnCleanUp = [&](TVexa&) {
    // Either surface still being held gives "held", so both must be released before the handler
    // runs.
    events.push_back(std::string("clean-up, surfaces ") +
                     (sheet->Surface() || wall->Surface() ? "held" : "released"));
  };
  v.OnChangeDisplayMode = [&](TVexa& sender) {
    EXPECT_EQ(&sender, &v);
    events.push_back(std::string("changed, surfaces ") +
                     (sheet->Surface() && wall->Surface() ? "rebuilt" : "missing"));
  };
  // Set between creation and the mode change, so the refusal touches the rebuild only.
  video.SetRefuseVideoMemory(true);
  v.ChangeDisplayMode(640, 480, 16, 0);

  EXPECT_EQ(events,
            (std::vector<std::string>{"clean-up, surfaces released", "changed, surfaces rebuilt"}));
  EXPECT_EQ(v.ScreenWidth(), 640);
  EXPECT_FALSE(sheet->IsLost());
  EXPECT_EQ(sheet->SurfaceDesc().width, 320u);
  EXPECT_TRUE(sheet->SurfaceDesc().caps & video::kCapsSystemMemory);  // video memory refused
  EXPECT_EQ(wall->SurfaceDesc().height, 224u);
  // The colour key came back with the new surface: a keyed copy skips it.
  sheet->Fill(Rect{0, 0, 320, 240}, 0x1F);
  wall->Fill(Rect{0, 0, 192, 224}, 0x5555);
  // The copied part of the sheet consists of key pixels, so the wall's 0x5555 survives only if the
  // rebuilt sheet still has its key.
  wall->BltFast(sheet.get(), 0, 0, Rect{0, 0, 16, 16},
                video::kBltFastWait | video::kBltFastSrcColorKey);
  EXPECT_EQ(wall->GetPixel(0, 0), 0x5555u);
  EXPECT_EQ(Log(), "");
}

TEST_F(DisplayTest, PaintOfTheActiveFormRestoresLostSurfaces) {
  TVexa& v = FullScreen(320, 240);
  auto work = TVexaSurface::CreateInSystemMemory(v, 320, 240, 0);
  int restores = 0;
  v.OnRestore = [&](TVexa&) { ++restores; };

  video.LoseAllSurfaces();
  // While the form is inactive a paint must neither restore surfaces nor reach the form's own
  // OnPaint.
  windows->Window()->active = false;
  windows->PushPaint();
  app->ProcessMessages();
  EXPECT_TRUE(work->IsLost());
  EXPECT_TRUE(v.PrimarySurface()->IsLost());
  EXPECT_EQ(restores, 0);
  EXPECT_EQ(form->events, (std::vector<std::string>{"form create"}));  // not even its own

  windows->Window()->active = true;
  windows->PushPaint();
  app->ProcessMessages();
  EXPECT_FALSE(work->IsLost());
  EXPECT_FALSE(v.PrimarySurface()->IsLost());
  EXPECT_FALSE(v.BackBuffer()->IsLost());  // with the flip chain
  // One paint brings back all the surfaces but fires OnRestore a single time.
  EXPECT_EQ(restores, 1);
  EXPECT_EQ(form->events, (std::vector<std::string>{"form create", "form paint"}));
}

TEST_F(DisplayTest, DestructionFiresOnDestroyFirstAndLeavesSurvivingSurfacesSafe) {
  TVexa& v = FullScreen(320, 240);
  // The test owns this surface, so it outlives the component it was registered with.
  auto survivor = TVexaSurface::CreateInSystemMemory(v, 8, 8, 0);
  bool displayThereOnDestroy = false;
  v.OnDestroy = [&](TVexa& sender) { displayThereOnDestroy = sender.DirectDraw() != nullptr; };
  // Destroying the application while the test's locals are alive lets OnDestroy write to its flag.
  // TearDown then finds app null and does not touch the form pointer, which no longer points at
  // anything.
  app.reset();  // the form and its component go
  EXPECT_TRUE(displayThereOnDestroy);
  EXPECT_EQ(video.CurrentDisplay(), nullptr);
  // The component cuts its link to surfaces that remain; without an owner they report themselves
  // lost.
  EXPECT_EQ(survivor->Owner(), nullptr);
  EXPECT_TRUE(survivor->IsLost());
  // Letting go of the surface after its component must work and leave no surface alive in the
  // service.
  survivor.reset();
  EXPECT_EQ(video.LiveSurfaceCount(), 0u);
  EXPECT_EQ(Log(), "");
}

}  // namespace
}  // namespace pelmora::display::testing
