// The program entry: the application with its one form, run until it terminates.
#include <cstdio>
#include <exception>
#include <memory>

#include "platform/app/application.h"
#include "platform/app/game_folder.h"
#include "platform/sdl_backends.h"
#include "platform/text/freetype_text_renderer.h"
#include "shell/main.h"

int main() {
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
    app.Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pelmora: %s\n", e.what());
    return 1;
  }
  return 0;
}
