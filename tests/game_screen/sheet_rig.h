// A game screen on real headless surfaces (5-6-5) with the sprite sheet of the test game
// folder, the back-wall picture of its first wall, and a state of play to draw.
#pragma once

#include <string>

#include "blend/AlphaLib16.h"
#include "draw/draw_kit.h"
#include "game/play_state.h"
#include "game/screen/game_screen.h"
#include "tests/blend/surface_rig.h"

namespace pelmora::testing {

class SheetRig : public blend::testing::SurfaceRig {
 public:
  SheetRig() : sheet(Make(320, 240)), work(Make(320, 240)), wall(Make(192, 224)) {
    const std::string data = PELMORA_TEST_DATA_DIR;
    sheet.LoadBMP(data + "/Pelmora.vxa", "pelmoranf.bmp");
    sheet.SetColorKey(sheet.GetPixel(0, 0));
    wall.LoadBMP(data + "/wall/wall1.bmp");
    blender.DetectPixelFormat(sheet);
  }

  // The frame loop's back-colour fill, then every step of the play frame.
  void DrawFrame() {
    work.Fill({0, 0, 320, 240}, work.MakeColor(0, 0, 0, 0));
    DrawGameScreen(screen);
  }

  display::TVexaSurface& sheet;
  display::TVexaSurface& work;
  display::TVexaSurface& wall;
  blend::Talpha16 blender;
  draw::DrawKit kit{&sheet, &work, &blender};
  PlayState play;
  GameScreen screen{kit, &wall, play};
};

}  // namespace pelmora::testing
