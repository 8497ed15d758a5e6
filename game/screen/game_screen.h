// The drawing of the game screen on the 320x240 work screen: the field on the left (back
// wall, blocks with their shadows, balls, bar, shots, the frame) and the status panel on the
// right, then the short-lived effects. The play frame runs all eight steps in order; the
// serve, miss, pause, retry, stage-clear and stage-select screens reuse some of them to show
// the field behind their own texts.
//
// The steps read the state of play and the drawing settings and change nothing, except
// DrawEffects, which moves the two display timers of "You Got Tech !" and of the selected tech
// beside the bar on by the rules' steps (game/tech_use.h): they keep their place in the frame
// of every screen that draws the effects.
#pragma once

#include <cstdint>

#include "draw/draw_kit.h"
#include "game/game_mode.h"
#include "game/play_state.h"

namespace pelmora::display {
class TVexaGenSurface;
}

namespace pelmora {

// What the status panel shows besides the state of play. The form fills it from the game
// flow and the records.
struct StatusPanel {
  uint8_t GameMode = NoGame;  // game/game_mode.h
  int32_t Lives = 0;
  int32_t CurrentStage = 0;  // 0-based; shown one higher
  // Normal game: the best score of the theme's normal ranking (the time bonus beside it is
  // the state of play's TimeBonus).
  int32_t NormalBestScore = 0;
  // Stage select: the stage's score record and time record.
  int32_t StageBestScore = 0;
  int32_t StageBestTimeMs = 0;
};

// Values of the BackWall setting: 0 none, 1 the tiled strip of the stage, 2..19 a picture.
constexpr int32_t kBackWallNone = 0;
constexpr int32_t kBackWallTile = 1;
constexpr int32_t kBackWallFirstPicture = 2;
constexpr int32_t kBackWallLastPicture = 19;

struct GameScreen {
  GameScreen(draw::DrawKit& kit, display::TVexaGenSurface* wallSurface, PlayState& play)
      : Kit(kit), WallSurface(wallSurface), Play(play) {}

  draw::DrawKit& Kit;                     // sheet, work screen, blender, VisualEffect, Shadow
  display::TVexaGenSurface* WallSurface;  // 192x224 back-wall picture (may be null)
  PlayState& Play;
  int32_t BackWall = kBackWallTile;
  bool DrawScore = true;  // points pop up where blocks broke
  int32_t DrawNum = 31;   // last piece slot in use, 0..191
  int32_t ScreenFrame = 0;
  StatusPanel Panel;
};

// The field's back wall: the stage's tiled strip, the wall picture, or nothing.
void DrawBackWall(GameScreen& Screen);
// The main ball's shadow, 4 pixels down and right of it.
void DrawBallShadow(GameScreen& Screen);
// Shadows of the top and left walls and of the blocks, when shadows are on. In Blend mode
// the work screen and the sprite sheet stay locked for the whole step.
void DrawBlockShadows(GameScreen& Screen);
// DrawBlockShadows, then every present block, flashing ones with their flash face.
void DrawBlocks(GameScreen& Screen);
// Balls with their red-ball afterimages and the guide mark, then the bar with its shadow and
// afterimages.
void DrawBallsAndBar(GameScreen& Screen);
// The shots in flight.
void DrawShots(GameScreen& Screen);
// The walls and corners around the field.
void DrawFieldFrame(GameScreen& Screen);
// Labels, reference values, score, balls, stage, time, the techs with stocks and gauges, the
// selection marks and the time bars of running techs.
void DrawStatusPanel(GameScreen& Screen);
// Broken blocks' fragments, bursts and points; "You Got Tech !"; the selected tech beside
// the bar; the hit display. Advances GotTechTimer and SelectedTechTimer.
void DrawEffects(GameScreen& Screen);
// The points of a piece above its block, sinking into the block's top edge at the end.
void DrawPieceScore(GameScreen& Screen, const Piece& piece);
// A gauge value in 4x5 digits, the last ending at x 96 of the hit display.
void DrawGaugeNumber(GameScreen& Screen, int32_t Value);

// All eight steps in the play frame's order.
void DrawGameScreen(GameScreen& Screen);

}  // namespace pelmora
