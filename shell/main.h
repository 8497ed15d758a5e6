// The game form: the one window of the game, with the display component on it. It owns all
// game state; start-up runs when the display component is ready, and every idle call of
// the application makes one frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "draw/draw_kit.h"
#include "flow/game_flow.h"
#include "flow/records.h"
#include "flow/themes.h"
#include "game/game_host.h"
#include "game/input_state.h"
#include "game/play_state.h"
#include "game/screen/game_screen.h"
#include "platform/app/form.h"
#include "platform/audio/audio_service.h"
#include "platform/video/video_service.h"
#include "shell/controls.h"
#include "shell/game_settings.h"
#include "shell/random_source.h"
#include "shell/replay_director.h"
#include "shell/screen_state.h"
#include "shell/sound_effects.h"
#include "shell/texts.h"
#include "shell/theme_editor.h"

namespace pelmora::platform {
class Application;
class TMediaPlayer;
}  // namespace pelmora::platform
namespace pelmora::display {
class TVexa;
class TVexaSurface;
}  // namespace pelmora::display
namespace pelmora::blend {
class Talpha16;
}
namespace pelmora::sound {
class TMurio;
}
namespace pelmora::text {
class TextRenderer;
}

namespace pelmora {

// What start-up found and set.
struct StartupState {
  std::string AppDir;  // program folder, with a trailing separator
  bool StartupFailed = false;
  bool Completed = false;  // start-up ran to its end: every setting was read
  bool Mode320Available = false;
  bool VgaActive = false;
  int32_t ScreenOffsetX = 0;
  int32_t ScreenOffsetY = 0;
  uint32_t BackColorPixel = 0;
  video::BltFx BltFx;
};

// The menus' own state: the backdrop's phase, the option screen's page, and the items the
// frame shows (x, y, w, h), where the arrow keys and the D-pad walk the pointer.
struct MenuState {
  int32_t BackdropScroll = 0;  // 0..79
  int32_t OptionPage = 0;
  std::vector<std::array<int32_t, 4>> ItemsShown;
};

// What the end of a stage found, for the screens that follow it.
struct StageEndState {
  bool NewScoreRecord = false;
  bool NewTimeRecord = false;
};

// The guide over the menus: whether it shows, its page, when it opened, and the picture of the
// screen below it (taken when it first shows, given back when it closes).
struct GuideState {
  bool Shown = false;
  int32_t Page = 0;  // 0 the controls, the techs and scoring; 1 the game's files
  uint32_t OpenedAt = 0;
  bool Captured = false;
  std::unique_ptr<display::TVexaSurface> Below;
};
constexpr int32_t kGuidePages = 2;

// The key that opens the guide and turns its pages: F1.
constexpr uint16_t kKeyF1 = 112;

// The name entry's cursor: the 1-based position of the player's name (Settings.NameEntry)
// that the next chosen character replaces, 1..8.
struct NameEntryState {
  int32_t NameCursor = 1;
  std::vector<uint16_t>
      Typed;  // keys typed since the last frame (letters, digits, Backspace, Enter)
};

// The names a screenshot may take, in order: appDir + "snap<n>.bmp" for n from 0 to 9999, then
// "" (no more). A screenshot takes the first that is free when it is written.
std::string ScreenshotPath(const std::string& appDir, int32_t n);

// What the command line chose for this run.
struct StartOptions {
  // Full screen (true) or a window (false) whatever the settings say; empty: as they say.
  std::optional<bool> FullScreen;
  // The theme editor instead of the title: this theme of stage/ (without ".pth"), or with an
  // empty name the list of themes.
  std::optional<std::string> Edit;
};

class TForm1 : public platform::Form, public GameHost, public ReplayHost {
 public:
  TForm1(platform::Application& app, video::VideoSystem& videoSystem,
         audio::AudioSystem& audioSystem, StartOptions options = {});
  ~TForm1() override;

  // Published handlers.
  void FormCreate(platform::Form& sender);
  void FormDestroy(platform::Form& sender);
  void FormKeyDown(platform::Form& sender, uint16_t key, platform::ShiftState shift,
                   bool repeat = false);
  void FormKeyUp(platform::Form& sender, uint16_t key, platform::ShiftState shift);
  void FormPad(platform::Form& sender, const platform::PadEvent& pad);
  void FormMouseDown(platform::Form& sender, platform::MouseButton button,
                     platform::ShiftState shift, int32_t x, int32_t y);
  void FormMouseMove(platform::Form& sender, platform::ShiftState shift, int32_t x, int32_t y);
  void FormMouseUp(platform::Form& sender, platform::MouseButton button, platform::ShiftState shift,
                   int32_t x, int32_t y);
  void Vexa1Init(platform::Form& sender, bool fNeedChange);
  void Vexa1Destroy();
  // The display went away for good: the stage being recorded and the settings saved, as a
  // shutdown would, with one line; the program's exit code.
  int DisplayLost();
  void MediaPlayer1Notify(platform::TMediaPlayer& sender);

  // The application's idle handler: one frame per call.
  void FrameTick(platform::Application& sender, bool& done);

  // Sound effect index at screen x (160 = centre).
  void PlaySE(int32_t index, int32_t x) override;
  // The rules' other needs: pending messages, and the pointer moved to a client position.
  bool ProcessMessages() override;
  void MovePointer(int32_t x, int32_t y) override;
  // Starts midi/name, or stops the music when name is empty or the file is missing.
  void PlayMidi(const std::string& name);
  // The stage music the BGM setting chooses.
  void SelectBgm();
  // The back-wall picture the BackWall setting chooses, into WallSurface.
  void SelectBackWall();
  // wall/name into WallSurface over dark blue; a missing file leaves the dark blue.
  void LoadWallPicture(const std::string& name);

  // The screens; RunScreen calls the one ScreenState names.
  void TitleScreen();
  void ThemeSelectScreen();
  void StageSelectScreen();
  void StageStartScreen();
  void ServeScreen();
  void PlayScreen();
  void MissScreen();
  void PauseScreen();
  void RetryScreen();
  void StageClearScreen();
  void TimeBonusScreen();
  void AllClearScreen();
  void ToTitleScreen();
  void OptionScreen();
  void NameEntryScreen();
  void RecordViewScreen();
  // Ours: the theme editor.
  void EditorScreen();

  // The reset of a new game and of a continue: score, time, spare balls and techs afresh; the
  // stage, the game's best result and the records stay.
  void ResetGame();
  // The current result replaces GameBest when it is better: a higher score, then a shorter
  // time, then fewer blocks broken.
  void UpdateGameBest();

  // Menu pieces over the form's state (pointer, buttons, pulse, frame rate).
  bool MenuItemHit(int32_t x, int32_t y, int32_t w, int32_t h);
  // A menu item at (x, y, w, h): highlighted under the pointer with its help line in the
  // player's language at the line's place, and true in the frame it is clicked. Without a help
  // line, for the grids of items; HeldMenuItem is true while the left button is held on it.
  bool MenuItem(int32_t x, int32_t y, int32_t w, int32_t h, HelpLine help);
  bool MenuItem(int32_t x, int32_t y, int32_t w, int32_t h);
  bool HeldMenuItem(int32_t x, int32_t y, int32_t w, int32_t h, HelpLine help);
  // The same with a help line of the theme editor's own table, at a cell it gives.
  bool MenuItem(int32_t x, int32_t y, int32_t w, int32_t h, std::string_view help, int32_t helpCol,
                int32_t helpRow);
  void ShowHelp(std::string_view text, int32_t col, int32_t row);
  bool MenuClick();
  void ShowHelp(HelpLine help);
  void DrawMenuBackdrop();
  void DrawPointer();

  // The guide: a page of help over the menus and the pause, in front of everything else. While
  // it shows no frame runs (nothing moves, nothing is counted or recorded); any key or click
  // closes it, F1 (or OpenGuide again) turns to its next page, and after the last it closes.
  // OpenGuide is true when it did one of these; it opens only over a menu or the pause, never
  // while a replay plays. A gamepad's button calls it as F1 does.
  bool OpenGuide();
  void CloseGuide();
  bool GuideShown() const { return Guide.Shown; }
  // Whether the guide can open over this screen.
  static bool GuideOffered(uint8_t screen);

  // Plays the replay in `path` instead of the title, then ends the program. Empty when it
  // plays; otherwise why it is refused (the form is then as it was). Call once start-up has
  // run.
  std::string StartReplay(const std::string& path);
  // Told how a replay played back ended, just before the program ends.
  std::function<void(const ReplayReport&)> OnReplayEnd;

  // What the replay director reads of the game and lays down in it.
  uint8_t CurrentScreen() const override;
  ReplayInput InputNow() const override;
  void LayDownInput(const ReplayInput& input, const std::vector<uint8_t>& techKeys) override;
  ReplayOutcome OutcomeNow() const override;
  ReplayStart StageStartNow() const override;
  bool ProgramEnding() const override;
  bool RecordsStagePlay() const override;
  // Tests make a frame of play long with it: it runs inside the play frame, after the rules.
  std::function<void()> InsidePlayFrame;

  // The help line's text drawing; the program entry gives the system's, tests may leave the
  // one that draws nothing.
  void SetTextRenderer(text::TextRenderer* renderer);

  display::TVexa& Vexa1() { return *vexa1_; }
  sound::TMurio& Murio1() { return *murio1_; }
  platform::TMediaPlayer& MediaPlayer1() { return *mediaPlayer1_; }
  display::TVexaSurface* SpriteSheet() { return SpriteSheet_.get(); }
  display::TVexaSurface* WorkScreen() { return WorkScreen_.get(); }
  display::TVexaSurface* WallSurface() { return WallSurface_.get(); }

  StartupState Startup;
  GameSettings Settings;
  FrameState Frame;
  InputState Input;
  draw::DrawKit Kit;
  SoundEffectSet SoundEffects;
  SoundState Sound;
  RandomSource Random;
  PlayState Play;
  GameFlow Flow;
  ThemeCatalog Themes;
  RecordsImage Records = InitialRecordsImage();
  MenuState Menu;
  StageEndState StageEnd;
  NameEntryState NameEntry;
  GuideState Guide;
  // The language of the help lines and messages, chosen at start-up from the settings and the
  // locale.
  Language Lang = Language::Japanese;
  ReplayDirector Replays;
  ControlState Controls;
  std::string CurrentWallPicture;  // the name in wall/ last loaded, empty for none
  ThemeEditor Editor;

 private:
  friend class ThemeEditor;  // it draws the field as the game does (MakeGameScreen)
  void Pump();
  void RunScreen();
  void Present();
  std::unique_ptr<display::TVexaSurface> CreateGameSurface(int32_t width, int32_t height);
  GameScreen MakeGameScreen();
  // The flow screens' frozen field: every drawing step of the play frame, nothing moved.
  void DrawPlayField();
  // The blinking titles' alpha from ScreenFrame, which then advances through 0..63.
  uint8_t NextBlinkAlpha();
  // What ends a play frame: a lost main ball, a cleared stage, a pause.
  void CheckEndOfPlay();
  // Escape on the serve or the play screen: the pause, coming back to `from`.
  void EnterPause(uint8_t from);
  // The block grid laid out from the current stage of the theme in memory.
  void LayOutCurrentStage();
  // The index of the current theme's last stage.
  int32_t LastStageOfTheme() const;
  PlayTuning Tuning() const;
  void LoadSoundEffects();
  void FreeSoundEffects();
  void ShowLoadingLabel();
  void TakeScreenshot();
  // A tech key: the tech selected and shown, with the choice sound.
  void SelectTechByKey(int32_t tech);
  // The values worked out from the settings, in one place: the back colour's pixel and what
  // the drawing kit takes (the visual effect and the shadows).
  void ApplyDerivedSettings();
  // The input the window's handlers record: the form's own, or, while a replay plays (its
  // input is the recording's), a scratch copy nobody reads.
  InputState& LiveInput();
  // The keys and pads held, made pointer motion and button changes at a frame's start.
  void ApplyControlsForFrame();
  ControlTuning ControlsTuning() const;
  // The window's full-screen choice into the settings, when the player changed it in this run
  // (Alt+Enter); a choice made on the command line alone is not kept.
  void KeepWindowChoice();
  // The theme and stage select: a theme's stage set read into `into` (false, with a log line,
  // when its file cannot be read), a theme chosen, and the stage select's theme switch.
  bool ReadThemeStageSet(int32_t theme, StageSetRecord& into);
  bool ChooseTheme(int32_t theme);
  void SwitchStageSelectTheme(int32_t theme);
  // The guide's side of the window's input: a key or a button pressed while it shows is its
  // own (true), and goes no further.
  bool GuideTakesKey(uint16_t key);
  bool GuideTakesClick();
  // One turn of the idle call while the guide shows: the screen below, the page, the pointer.
  void ShowGuide();
  void DrawGuidePage();
  // The name entry's "OK": the result stored under the name, the records file and the name
  // written, and the way out.
  void ConfirmNameEntry();

  std::unique_ptr<display::TVexa> vexa1_;
  std::unique_ptr<display::TVexaSurface> SpriteSheet_;
  std::unique_ptr<display::TVexaSurface> WorkScreen_;
  std::unique_ptr<display::TVexaSurface> WallSurface_;
  std::unique_ptr<blend::Talpha16> Blender_;
  // The player plays through the sound component's device, so it goes first.
  std::unique_ptr<sound::TMurio> murio1_;
  std::unique_ptr<platform::TMediaPlayer> mediaPlayer1_;
  std::unique_ptr<text::TextRenderer> nullText_;
  InputState ignoredInput_;
  StartOptions options_;
  bool startedFullScreen_ = true;
  text::TextRenderer* textRenderer_ = nullptr;
};

}  // namespace pelmora
