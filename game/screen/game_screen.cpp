/*
 * Paints one play frame back to front: a later step may cover what earlier ones drew.
 */
#include "game/screen/game_screen.h"

namespace pelmora {

void DrawGameScreen(GameScreen& Screen) {
  DrawBackWall(Screen);
  DrawBallShadow(Screen);
  DrawBlocks(Screen);
  DrawBallsAndBar(Screen);
  DrawShots(Screen);
  DrawFieldFrame(Screen);
  DrawStatusPanel(Screen);
  DrawEffects(Screen);
}

}  // namespace pelmora
