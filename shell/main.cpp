#include "shell/main.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>

#include "blend/AlphaLib16.h"
#include "display/vexa.h"
#include "display/vexa_surface.h"
#include "platform/app/application.h"
#include "platform/app/atomic_file.h"
#include "platform/app/warning.h"
#include "platform/app/write_gate.h"
#include "platform/audio/media_player.h"
#include "platform/text/text_renderer.h"
#include "sound/murio.h"
#include "sound/murio_wave.h"

namespace pelmora {

namespace {

constexpr int32_t kWorkWidth = 320;
constexpr int32_t kWorkHeight = 240;
constexpr video::Rect kWorkRect{0, 0, kWorkWidth, kWorkHeight};

// A hand-edited FrameRoop outside any sensible range must neither stall the game nor make
// the wait wrap around.
uint32_t FrameWaitMs(int32_t frameRoop) {
  return static_cast<uint32_t>(std::clamp(frameRoop, 0, 1000));
}

// The random numbers of a run start from the time of day, so two runs differ.
uint32_t SeedFromClock() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

TForm1::TForm1(platform::Application& app, video::VideoSystem& videoSystem,
               audio::AudioSystem& audioSystem, StartOptions options)
    : platform::Form(app, "Pelmora", kWorkWidth, kWorkHeight), options_(options) {
  OnCreate = [this](platform::Form& s) { FormCreate(s); };
  OnDestroy = [this](platform::Form& s) { FormDestroy(s); };
  OnDisplayLost = [this](platform::Form&) { return DisplayLost(); };
  // The guide, while it shows, takes the keys and the buttons pressed before the form's own
  // handlers see them; the pointer's moves and the buttons' releases go on to the form.
  OnKeyDown = [this](platform::Form& s, uint16_t key, platform::ShiftState shift) {
    if (GuideTakesKey(key)) return;
    FormKeyDown(s, key, shift, false);
  };
  OnKeyRepeat = [this](platform::Form& s, uint16_t key, platform::ShiftState shift) {
    if (Guide.Shown) return;  // a held key does not go on under the guide
    FormKeyDown(s, key, shift, true);
  };
  OnKeyUp = [this](platform::Form& s, uint16_t key, platform::ShiftState shift) {
    FormKeyUp(s, key, shift);
  };
  OnPad = [this](platform::Form& s, const platform::PadEvent& pad) { FormPad(s, pad); };
  // Closing the window with a theme's changes unsaved asks first.
  OnCloseQuery = [this](platform::Form&) { return Editor.MayClose(*this); };
  OnMouseDown = [this](platform::Form& s, platform::MouseButton b, platform::ShiftState sh,
                       int32_t x, int32_t y) {
    if (GuideTakesClick()) return;
    FormMouseDown(s, b, sh, x, y);
  };
  OnMouseMove = [this](platform::Form& s, platform::ShiftState sh, int32_t x, int32_t y) {
    FormMouseMove(s, sh, x, y);
  };
  OnMouseUp = [this](platform::Form& s, platform::MouseButton b, platform::ShiftState sh, int32_t x,
                     int32_t y) { FormMouseUp(s, b, sh, x, y); };

  // The display component wraps the creation and paint handlers, so it comes after them.
  vexa1_ = std::make_unique<display::TVexa>(*this, videoSystem);
  vexa1_->BackColor = 0;
  vexa1_->AutoDisplayModeInitialize = false;
  vexa1_->SetDisableScreenSaver(true);
  vexa1_->Use3D = false;
  vexa1_->D3DOptions = {};
  vexa1_->VsyncAtWindowed = true;
  vexa1_->OnInit = [this](platform::Form& s, bool needChange) { Vexa1Init(s, needChange); };
  vexa1_->OnDestroy = [this](display::TVexa&) { Vexa1Destroy(); };

  nullText_ = std::make_unique<text::NullTextRenderer>();
  textRenderer_ = nullText_.get();

  // The sound component with all its defaults, and the music player on its device.
  murio1_ = std::make_unique<sound::TMurio>(*this, audioSystem);
  murio1_->Loaded();
  audio::AudioDevice* device = murio1_->DirectSound();
  mediaPlayer1_ =
      std::make_unique<platform::TMediaPlayer>(app, device ? &device->Sequencer() : nullptr);
  mediaPlayer1_->OnNotify = [this](platform::TMediaPlayer& s) { MediaPlayer1Notify(s); };
  // The player's notifications are user events; any others go where they went before.
  app.OnUserEvent = [this, others = app.OnUserEvent](int32_t code) {
    if (!mediaPlayer1_->HandleUserEvent(code) && others) others(code);
  };
}

TForm1::~TForm1() {
  // The display component goes first, while the surfaces it lets the game free still exist;
  // the music player before the sound device it plays through.
  vexa1_.reset();
  App().OnUserEvent = nullptr;
  mediaPlayer1_.reset();
  murio1_.reset();
}

void TForm1::FormCreate(platform::Form&) {
  std::string dir = platform::Application::CurrentDirectory();
  if (dir.empty() || dir.back() != '/') dir += '/';
  Startup.AppDir = dir;
}

void TForm1::Pump() {
  Replays.BeforePump(*this);
  App().ProcessMessages();
  Replays.AfterPump(*this, false);
}

// The rules' own pumps are the moments of a frame a replay counts.
bool TForm1::ProcessMessages() {
  Replays.BeforePump(*this);
  App().ProcessMessages();
  Replays.AfterPump(*this, true);
  return !App().Terminated();
}

void TForm1::MovePointer(int32_t x, int32_t y) {
  // A replay being watched leaves the player's pointer where it is.
  if (Replays.Playing()) return;
  App().MovePointer(platform::Point{x, y});
}

std::unique_ptr<display::TVexaSurface> TForm1::CreateGameSurface(int32_t width, int32_t height) {
  if (Settings.CreateVideoMemory)
    return display::TVexaSurface::CreateInVideoMemory(*vexa1_, width, height, 0);
  return display::TVexaSurface::CreateInSystemMemory(*vexa1_, width, height, 0);
}

void TForm1::Vexa1Init(platform::Form&, bool) {
  display::TVexa& vexa = *vexa1_;
  const std::string iniPath = SettingsFilePath(Startup.AppDir);

  Startup.Mode320Available = vexa.IsDisplayModeAvailable(320, 240, 16, 0);
  ReadStartupSettings(iniPath, Startup.Mode320Available, Settings);
  Lang = StartupLanguage(Settings.Language);
  Editor.Language = Lang == Language::English ? HelpLanguage::English : HelpLanguage::Japanese;
  // Full screen or a window, as the player left it (or as the command line says), before the
  // mode is shown.
  startedFullScreen_ = options_.FullScreen.value_or(!Settings.Window);
  if (Window()) Window()->SetFullScreen(startedFullScreen_);

  Startup.StartupFailed = false;
  if (Settings.VGA && !vexa.IsDisplayModeAvailable(640, 480, 16, 0)) {
    Startup.StartupFailed = true;
    App().ShowWarning(std::string(Say(Lang, Phrase::NoVgaMode)));
    App().Terminate();
    return;
  }

  if (Settings.VGA)
    vexa.ChangeDisplayMode(640, 480, 16, 0, "");
  else
    vexa.ChangeDisplayMode(320, 240, 16, 0, "");
  Startup.VgaActive = Settings.VGA;
  Pump();

  SpriteSheet_ = CreateGameSurface(320, 240);
  WorkScreen_ = CreateGameSurface(320, 240);
  WallSurface_ = CreateGameSurface(192, 224);
  Pump();

  SpriteSheet_->LoadBMP("Pelmora.vxa", "pelmoranf.bmp");
  SpriteSheet_->SetColorKey(SpriteSheet_->GetPixel(0, 0));

  vexa.Clear();
  vexa.Flip();
  vexa.Clear();

  Startup.BltFx = video::BltFx{};

  // The loading picture, cut from the sheet just loaded, while the rest comes in.
  const uint32_t darkBlue = vexa.MakeColor(0, 0, 0, 128);
  WorkScreen_->Fill(kWorkRect, darkBlue);
  const uint32_t keyed = video::kBltFastSrcColorKey | video::kBltFastWait;
  WorkScreen_->BltFast(SpriteSheet_.get(), 112, 8, draw::kTitleLogoRect, keyed);
  WorkScreen_->BltFast(SpriteSheet_.get(), 96, 120, draw::kLoadingLabelRect, keyed);
  WorkScreen_->BltFastToBackBuffer(0, 0, kWorkRect, video::kBltFastWait);
  vexa.Flip();
  Pump();

  WallSurface_->Fill(video::Rect{0, 0, 192, 224}, darkBlue);
  Pump();

  Blender_ = std::make_unique<blend::Talpha16>();
  Blender_->DetectPixelFormat(*SpriteSheet_);
  Pump();

  LoadSoundEffects();
  Pump();

  ReadSettings(iniPath, Settings);
  // Saves that an earlier run could not finish (a crash, a power cut) left temporary files;
  // a run for replays writes and removes nothing.
  if (platform::WritesOpen())
    for (const char* folder : {"", "record/", "replay/"})
      platform::RemoveStaleTemporaries(Startup.AppDir + folder);
  ApplyDerivedSettings();
  if (Startup.VgaActive && !Settings.Stretch) {
    Startup.ScreenOffsetX = 160;
    Startup.ScreenOffsetY = 120;
  } else {
    Startup.ScreenOffsetX = 0;
    Startup.ScreenOffsetY = 0;
  }

  Kit = draw::DrawKit{};
  Kit.SpriteSheet = SpriteSheet_.get();
  Kit.WorkScreen = WorkScreen_.get();
  Kit.Blender = Blender_.get();
  Kit.BltFx = Startup.BltFx;
  ApplyDerivedSettings();

  // The game's state as a fresh run has it; the game draws its own pointer.
  Play = PlayState{};
  Flow = GameFlow{};
  Themes = ThemeCatalog{};
  Menu = MenuState{};
  StageEnd = StageEndState{};
  Records = InitialRecordsImage();
  App().SetPointerVisible(false);
  Frame = FrameState{};
  Input = InputState{};
  Sound = SoundState{};
  Frame.FpsTimerStart = App().TickCount();
  Frame.LastFrameTick = Frame.FpsTimerStart;

  Random.RandSeed = SeedFromClock();

  ListThemes(Startup.AppDir, Themes);

  if (!options_.Edit) PlayMidi("game1.mid");

  vexa.Clear();
  vexa.Flip();
  vexa.Clear();

  Frame.ScreenState = ScreenTitle;
  Frame.PauseReturnScreen = ScreenTitle;
  if (options_.Edit) Editor.Start(*this, *options_.Edit);
  Replays.Folder = Startup.AppDir + kReplayFolder;
  Replays.OnPlaybackEnd = [this](const ReplayReport& report) {
    if (OnReplayEnd) OnReplayEnd(report);
    App().Terminate();
  };
  App().OnIdle = [this](platform::Application& app, bool& done) { FrameTick(app, done); };
  Startup.Completed = true;
}

void TForm1::KeepWindowChoice() {
  if (Window() && Window()->FullScreen() != startedFullScreen_)
    Settings.Window = !Window()->FullScreen();
}

void TForm1::ApplyDerivedSettings() {
  Startup.BackColorPixel = vexa1_->MakeColor(0, static_cast<uint8_t>(Settings.Red & 255),
                                             static_cast<uint8_t>(Settings.Green & 255),
                                             static_cast<uint8_t>(Settings.Blue & 255));
  Kit.VisualEffect = Settings.VisualEffect;
  Kit.Shadow = Settings.Shadow;
}

InputState& TForm1::LiveInput() {
  return Replays.Playing() ? ignoredInput_ : Input;
}

void TForm1::FormDestroy(platform::Form&) {
  // Only a start-up that ran to its end has read every setting; saving after a failed or
  // broken-off one would write defaults over the player's file.
  // A replay stopped before its end was a play of the stage all the same.
  Replays.Shutdown(*this);
  // A replay being watched changes settings only as its player did; the player's own stay
  // (and a run for replays writes nothing at all, even when its replay was refused).
  if (Startup.Completed && !Replays.Watching() && platform::WritesOpen()) {
    KeepWindowChoice();
    try {
      SaveSettings(SettingsFilePath(Startup.AppDir), Settings, [this] { Pump(); });
    } catch (const std::exception& e) {
      // Shutting down: the settings in memory are lost either way, the old file stays.
      platform::Warn(e.what());
    }
  }
  Kit.Blender = nullptr;
  Blender_.reset();
  FreeSoundEffects();
}

int TForm1::DisplayLost() {
  // Nothing here may let messages through or touch the display: it is gone.
  const bool watching = Replays.Watching();
  const std::string replayBefore = Replays.LastWritten();
  Replays.Shutdown(*this);
  std::string saved;
  if (Startup.Completed && !watching && platform::WritesOpen()) {
    try {
      SaveSettings(SettingsFilePath(Startup.AppDir), Settings);
      saved = "the settings are saved";
    } catch (const std::exception& e) {
      platform::Warn(e.what());
    }
  }
  if (Replays.LastWritten() != replayBefore)
    saved +=
        (saved.empty() ? "" : ", ") + std::string("the stage being played is kept as a replay");
  platform::Warn("the display went away" + (saved.empty() ? "" : "; " + saved));
  return watching ? 4 : 1;
}

void TForm1::Vexa1Destroy() {
  if (Startup.StartupFailed) return;
  Kit.SpriteSheet = nullptr;
  Kit.WorkScreen = nullptr;
  SpriteSheet_.reset();
  WorkScreen_.reset();
  WallSurface_.reset();
}

void TForm1::FrameTick(platform::Application& app, bool& done) {
  done = false;
  if (Guide.Shown) {
    // No frame runs under the guide: it is shown, and the game waits for the next message.
    ShowGuide();
    done = true;
    return;
  }
  // Keys and pads become input before the frame's input is taken (and recorded).
  ApplyControlsForFrame();
  if (!Replays.FrameStart(*this)) return;
  WorkScreen_->Fill(kWorkRect, Startup.BackColorPixel);
  RunScreen();
  Replays.FrameEnd(*this);

  if (Settings.FrameLimit) {
    // Wait out the frame, handling messages meanwhile; differences are taken modulo 2^32,
    // so the tick count wrapping around changes nothing.
    const uint32_t frameMs = FrameWaitMs(Settings.FrameRoop);
    for (;;) {
      const uint32_t elapsed = app.TickCount() - Frame.LastFrameTick;
      if (elapsed >= frameMs) break;
      app.WaitForMessages(frameMs - elapsed);
    }
    Frame.LastFrameTick = app.TickCount();
  }

  // Played back, the frame rate is the recording's, laid down with its input.
  if (app.TickCount() - Frame.FpsTimerStart > 1000) {
    if (!Replays.Playing()) Frame.CurrentFps = Frame.FramesThisSecond;
    Frame.FramesThisSecond = 0;
    Frame.FpsTimerStart = app.TickCount();
  }
  Frame.PulseCounter = (Frame.PulseCounter + 1) % 32;
  ++Frame.FramesThisSecond;

  if (Settings.ShowFPS)
    draw::DrawTextRight(Kit, std::to_string(Frame.CurrentFps) + "FPS", 39, 28, 255);

  Present();
}

void TForm1::Present() {
  display::TVexa& vexa = *vexa1_;
  const bool stretch = Startup.VgaActive && Settings.Stretch;
  const video::Rect whole{0, 0, 640, 480};
  if (Settings.VSync) {
    if (stretch)
      WorkScreen_->BltToBackBuffer(whole, kWorkRect, video::kBltWait, Startup.BltFx);
    else
      WorkScreen_->BltFastToBackBuffer(Startup.ScreenOffsetX, Startup.ScreenOffsetY, kWorkRect,
                                       video::kBltFastWait);
    vexa.Flip();
    return;
  }
  const video::Rect centred{Startup.ScreenOffsetX, Startup.ScreenOffsetY,
                            Startup.ScreenOffsetX + kWorkWidth,
                            Startup.ScreenOffsetY + kWorkHeight};
  vexa.PrimarySurface()->Blt(WorkScreen_.get(), stretch ? whole : centred, kWorkRect,
                             video::kBltWait, Startup.BltFx);
}

}  // namespace pelmora
