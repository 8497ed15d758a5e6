/*
 * Advances the play state by one frame, then draws from the result, with the optional debug text
 * last so it lies on top.
 */
#include "game/screen/game_frame.h"

#include <string>

#include "game/game_mode.h"
#include "game/play_frame.h"

namespace pelmora {

void DrawDebugOverlay(draw::DrawKit& kit, uint8_t gameMode, const Ball& mainBall) {
  draw::DrawText(kit, "Mode :", 0, 0, 255);
  if (gameMode == Normal) draw::DrawText(kit, "Normal", 7, 0, 255);
  if (gameMode == StageSelect) draw::DrawText(kit, "StageSelet", 7, 0, 255);
  draw::DrawText(kit, "vx :", 0, 1, 255);
  // Raw hundredths of a pixel, ending in column 7: four characters, such as -250, fit after the
  // label.
  draw::DrawTextRight(kit, std::to_string(mainBall.VX), 8, 1, 255);
  draw::DrawText(kit, "vy :", 0, 2, 255);
  draw::DrawTextRight(kit, std::to_string(mainBall.VY), 8, 2, 255);
}

void PlayFrame(PlayState& play, const PlayTuning& tuning, InputState& input, GameHost& host,
               GameScreen& screen, uint8_t gameMode, int32_t& screenFrame) {
  PlayFrameRules(play, tuning, input, host, gameMode, screenFrame);
  // Must precede the drawing, which picks the panel's blink and marker frames from this copy.
  screen.ScreenFrame = screenFrame;
  DrawGameScreen(screen);
  if (input.DebugOverlay) DrawDebugOverlay(screen.Kit, gameMode, play.Balls.Balls[0]);
}

}  // namespace pelmora
