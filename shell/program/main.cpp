// The program entry: the application with its one form, run until it terminates (the game, or
// its theme editor); or one replay watched in the window; or replays verified without one.
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "edit/theme_files.h"
#include "platform/app/application.h"
#include "platform/app/game_folder.h"
#include "platform/app/headless/headless_window_system.h"
#include "platform/app/warning.h"
#include "platform/app/write_gate.h"
#include "platform/audio/headless/headless_audio_system.h"
#include "platform/sdl/sdl_backends.h"
#include "platform/text/freetype_text_renderer.h"
#include "platform/video/headless/headless_video_system.h"
#include "shell/main.h"
#include "shell/program/window_icon.h"
#include "shell/texts.h"

namespace {

using pelmora::ReplayReport;

constexpr const char* kUsage =
    "usage: pelmora [--window | --fullscreen]                play\n"
    "       pelmora [--window | --fullscreen] --edit [THEME] make or change themes\n"
    "       pelmora [--window | --fullscreen] --replay FILE  watch a replay (from replay/), then "
    "exit\n"
    "       pelmora --verify FILE...   play replays without a window, as fast as they go\n"
    "       pelmora --version          the game's version\n"
    "\n"
    "--window and --fullscreen start in a window or over the whole desktop, whatever the\n"
    "settings say (Alt+Enter switches while the game runs, and that choice is kept).\n"
    "\n"
    "--edit opens the theme editor on stage/THEME.pth (a new theme of that name when there is\n"
    "none), or without THEME on the list of themes and New. It saves into stage/; a theme the\n"
    "game ships is never written over, a change to one is saved under a new name.\n"
    "\n"
    "A replay ends with one line, and the program with its exit code:\n"
    "  0  as recorded\n"
    "  1  ended differently\n"
    "  2  usage error\n"
    "  3  refused (not a replay this game can play: damaged, too large, another version,\n"
    "     a theme that is not here or not the same)\n"
    "  4  stopped before its end (Escape, or the window closed)\n"
    "Watching or verifying writes nothing but the screenshots you take with P.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// Made absolute before the game moves to its folder, so a name given from a terminal still
// means the file the player meant.
std::string Absolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  const std::string cwd = pelmora::platform::Application::CurrentDirectory();
  return cwd + (cwd.empty() || cwd.back() == '/' ? "" : "/") + path;
}

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// The game on the desktop's backends: its window (with the game's icon), display, sound and
// help-line text.
struct DesktopGame {
  explicit DesktopGame(const pelmora::StartOptions& options)
      : windows(pelmora::platform::MakeSdlWindowSystem()),
        video(pelmora::platform::MakeSdlVideoSystem()),
        audio(pelmora::platform::MakeSdlAudioSystem()),
        text(pelmora::text::MakeSystemTextRenderer()),
        app(std::move(windows)),
        form(app.CreateForm<pelmora::TForm1>(*video, *audio, options)) {
    form.SetTextRenderer(text.get());
    if (form.Window()) form.Window()->SetIcon(pelmora::kWindowIconRgba, pelmora::kWindowIconSize);
  }
  // In the order they are made (the display service needs the window system first); the
  // application, holding the window system and the form, goes before the services.
  std::unique_ptr<pelmora::platform::WindowSystem> windows;
  std::unique_ptr<pelmora::video::VideoSystem> video;
  std::unique_ptr<pelmora::audio::AudioSystem> audio;
  std::unique_ptr<pelmora::text::TextRenderer> text;
  pelmora::platform::Application app;
  pelmora::TForm1& form;
};

// Plays `path` on a game made for it until the program ends: one line, and its exit code.
int PlayReplay(pelmora::platform::Application& app, pelmora::TForm1& form,
               const std::string& path) {
  int exitCode = 0;
  form.OnReplayEnd = [&exitCode](const ReplayReport& report) {
    Say(pelmora::ReplayVerdict(report));
    exitCode = pelmora::ReplayExitCode(report);
  };
  const std::string refused = form.StartReplay(path);
  if (!refused.empty()) {
    Say(pelmora::ReplayRefusal(path, refused));
    return pelmora::kReplayRefusedExit;
  }
  app.Run();
  return exitCode;
}

// One replay in the window.
int Watch(const std::string& path, const pelmora::StartOptions& options) {
  DesktopGame game(options);
  return PlayReplay(game.app, game.form, path);
}

// One replay on the headless backends: no window, no sound, no waiting between frames.
int Verify(const std::string& path) {
  pelmora::video::headless::HeadlessVideoSystem video;
  pelmora::audio::headless::HeadlessAudioSystem audio;
  pelmora::platform::Application app(std::make_unique<pelmora::platform::HeadlessWindowSystem>());
  return PlayReplay(app, app.CreateForm<pelmora::TForm1>(video, audio), path);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  enum class Run { Play, Watch, Verify } run = Run::Play;
  pelmora::StartOptions options;
  while (!args.empty() && (args[0] == "--window" || args[0] == "--fullscreen")) {
    if (options.FullScreen) return Usage();  // one of them, once
    options.FullScreen = args[0] == "--fullscreen";
    args.erase(args.begin());
  }
  std::vector<std::string> files;
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    std::fputs(pelmora::kLanguageUsage, stdout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("pelmora %s\n", PELMORA_VERSION);
    return 0;
  }
  if (!args.empty() && args[0] == "--edit" && args.size() <= 2) {
    // A theme of stage/ by its name: the one place the editor reads and writes.
    const std::string theme = args.size() == 2 ? pelmora::edit::ThemeNameOf(args[1]) : "";
    if (args.size() == 2 && !pelmora::edit::IsPlainThemeName(theme)) {
      pelmora::platform::Warn("--edit takes the name of a theme in stage/ (such as garden_party), not '" +
                              args[1] + "'");
      return 2;
    }
    options.Edit = theme;
  } else if (args.size() == 2 && args[0] == "--replay") {
    run = Run::Watch;
    files.push_back(args[1]);
  } else if (args.size() == 1 && args[0].rfind("--replay=", 0) == 0) {
    run = Run::Watch;
    files.push_back(args[0].substr(9));
  } else if (args.size() >= 2 && args[0] == "--verify" && !options.FullScreen) {
    run = Run::Verify;
    files.assign(args.begin() + 1, args.end());
  } else if (!args.empty()) {
    return Usage();
  }
  for (std::string& file : files) {
    if (file.empty()) return Usage();
    file = Absolute(file);
  }
  // A replay is someone else's file: the whole run writes nothing of the game's own.
  if (run != Run::Play) pelmora::platform::CloseWrites();
  // Before the form records AppDir: a game started from a folder without its data runs
  // beside its data instead, so settings, records and screenshots land there too.
  pelmora::platform::EnterGameFolder();
  try {
    if (run == Run::Watch) return Watch(files[0], options);
    if (run == Run::Verify) {
      bool refused = false, different = false;
      for (const std::string& file : files) {
        const int code = Verify(file);
        refused |= code == pelmora::kReplayRefusedExit;
        different |= code != 0 && code != pelmora::kReplayRefusedExit;
      }
      return refused ? pelmora::kReplayRefusedExit : different ? 1 : 0;
    }
    DesktopGame game(options);
    game.app.Run();
    return 0;
  } catch (const std::exception& e) {
    pelmora::platform::Warn(e.what());
    return 1;
  }
}
