// The program entry: the application with its one form, run until it terminates.
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "platform/app/application.h"
#include "platform/app/game_folder.h"
#include "platform/sdl_backends.h"
#include "platform/text/freetype_text_renderer.h"
#include "shell/main.h"

namespace {

constexpr const char* kUsage =
    "usage: pelmora                play\n"
    "       pelmora --replay FILE  play back a replay (from replay/) and exit\n";

}  // namespace

int main(int argc, char** argv) {
  std::string replay;
  const bool replayJoined = argc == 2 && std::strncmp(argv[1], "--replay=", 9) == 0;
  if ((argc == 3 && std::strcmp(argv[1], "--replay") == 0) || replayJoined) {
    // Made absolute before the game moves to its folder, so a name given from a terminal
    // still means the file the player meant.
    replay = replayJoined ? argv[1] + 9 : argv[2];
    if (replay.empty()) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    if (replay[0] != '/') {
      const std::string cwd = pelmora::platform::Application::CurrentDirectory();
      replay = cwd + (cwd.empty() || cwd.back() == '/' ? "" : "/") + replay;
    }
  } else if (argc == 2 &&
             (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  } else if (argc != 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // Before the form records AppDir: a game started from a folder without its data runs
  // beside its data instead, so settings, records and screenshots land there too.
  pelmora::platform::EnterGameFolder();
  try {
    auto windowSystem = pelmora::platform::MakeSdlWindowSystem();
    auto videoSystem = pelmora::platform::MakeSdlVideoSystem();
    auto audioSystem = pelmora::platform::MakeSdlAudioSystem();
    auto textRenderer = pelmora::text::MakeSystemTextRenderer();
    pelmora::platform::Application app(std::move(windowSystem));
    auto& form = app.CreateForm<pelmora::TForm1>(*videoSystem, *audioSystem);
    form.SetTextRenderer(textRenderer.get());
    int exitCode = 0;
    if (!replay.empty()) {
      // A replay that ends otherwise than it was recorded fails the run (tests rely on it);
      // one the player stops is fine.
      form.OnReplayEnd = [&exitCode](const pelmora::ReplayReport& report) {
        exitCode = report.Completed && !report.Matches ? 1 : 0;
      };
      if (!form.StartReplay(replay)) {
        exitCode = 1;
        app.Terminate();
      }
    }
    app.Run();
    return exitCode;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pelmora: %s\n", e.what());
    return 1;
  }
  return 0;
}
