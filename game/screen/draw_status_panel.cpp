// The status panel right of the field, x 216..320: what the game stands at and the techs.
#include <algorithm>
#include <charconv>
#include <string_view>

#include "display/vexa_gen_surface.h"
#include "draw/cell_grid.h"
#include "game/screen/game_screen.h"
#include "game/screen/game_screen_copies.h"

namespace pelmora {
namespace {

constexpr uint8_t kOpaque = 255;
constexpr int32_t kRightColumn = 38;  // values end just before pixel 304

// Decimal text of a value, without allocating.
class Decimal {
 public:
  explicit Decimal(int64_t value) {
    length_ = static_cast<size_t>(std::to_chars(text_, text_ + sizeof text_, value).ptr - text_);
  }
  std::string_view View() const { return {text_, length_}; }

 private:
  char text_[24];
  size_t length_ = 0;
};

void DrawValueRight(draw::DrawKit& kit, int64_t value, int32_t col, int32_t row) {
  draw::DrawTextRight(kit, Decimal(value).View(), col, row, kOpaque);
}

// Opaque text as DrawText and DrawTextRight draw it (keyed copies of the font), on a canvas.
void KeyedChar(screen::Canvas& canvas, const draw::DrawKit& kit, char ch, int64_t col,
               int32_t row) {
  const auto c = static_cast<unsigned char>(ch);
  if (c < 32 || c > 127) return;
  canvas.Keyed(draw::CellPixel(col), draw::CellPixel(row), kit.Rects.FontRects[c - 32]);
}
void KeyedTextRight(screen::Canvas& canvas, const draw::DrawKit& kit, std::string_view text,
                    int32_t col, int32_t row) {
  for (size_t k = 0; k < text.size(); ++k) {
    KeyedChar(canvas, kit, text[text.size() - 1 - k], int64_t{col} - 1 - static_cast<int64_t>(k),
              row);
  }
}
void KeyedText(screen::Canvas& canvas, const draw::DrawKit& kit, std::string_view text, int32_t col,
               int32_t row) {
  for (size_t i = 0; i < text.size(); ++i) {
    KeyedChar(canvas, kit, text[i], int64_t{col} + static_cast<int64_t>(i), row);
  }
}

// The score swells at each break and is back to its size 20 frames later.
float SwellOf(int32_t hitTimer) {
  return hitTimer > 0 ? static_cast<float>(40 - hitTimer) / 20.0f : 1.0f;
}

struct TechTimeBar {
  int32_t Techs::*timer;
  int32_t sourceTop;  // 8 rows of the sheet from x 200
  int32_t y;
};
constexpr TechTimeBar kTimeBars[] = {
    {&Techs::RedBallTimer, 168, 112},     {&Techs::WideBarTimer, 176, 144},
    {&Techs::GuideTimer, 184, 160},       {&Techs::ShotTimer, 192, 192},
    {&Techs::DoubleGaugeTimer, 200, 208},
};
constexpr int32_t kTimeBarSourceLeft = 200;
constexpr int32_t kTimeBarX = 240;

}  // namespace

void DrawStatusPanel(GameScreen& Screen) {
  draw::DrawKit& kit = Screen.Kit;
  const PlayState& play = Screen.Play;
  const Techs& tech = play.Tech;
  const StatusPanel& panel = Screen.Panel;

  screen::Canvas canvas(kit);
  // "SCORE", "PLAY TIME", "BALLS", "STAGE".
  canvas.Keyed(224, 8, {0, 80, 48, 88});
  canvas.Keyed(224, 40, {48, 80, 128, 88});
  canvas.Keyed(224, 64, {0, 88, 40, 96});
  canvas.Keyed(224, 88, {40, 88, 88, 96});
  canvas.Release();

  if (panel.GameMode == Normal) {
    DrawValueRight(kit, panel.NormalBestScore, kRightColumn, 4);
    DrawValueRight(kit, play.Score.TimeBonus, kRightColumn, 7);
  } else if (panel.GameMode == StageSelect) {
    DrawValueRight(kit, panel.StageBestScore, kRightColumn, 4);
    draw::DrawTime(kit, kRightColumn, 7, static_cast<uint32_t>(panel.StageBestTimeMs));
  }

  draw::DrawNumber(kit, play.Score.Score, kRightColumn, 2, SwellOf(play.Score.HitTimer));
  draw::DrawNumber(kit, panel.Lives, kRightColumn, 9, 1.0f);
  draw::DrawNumber(kit, int64_t{panel.CurrentStage} + 1, kRightColumn, 12, 1.0f);
  draw::DrawTime(kit, kRightColumn, 6, static_cast<uint32_t>(play.Score.ElapsedMs));

  for (int32_t t = 0; t < kTechCount; ++t) {
    canvas.Keyed(224, 112 + 16 * t, kit.Rects.TechIconRects[t]);
    canvas.Keyed(256, 127 + 16 * t, {0, 160, 59, 161});
    KeyedTextRight(canvas, kit, Decimal(tech.TechStock[t]).View(), 32, 15 + 2 * t);
    // 5-pixel slices, 3 pixels apart; the sheet holds 20 of them.
    const int32_t slices = std::clamp(tech.TechGauge[t], 0, 20);
    for (int32_t k = 0; k < slices; ++k) {
      canvas.Keyed(256 + 3 * k, 120 + 16 * t, {5 * k, 104 + 8 * t, 5 * k + 5, 112 + 8 * t});
    }
  }

  const int32_t f = (Screen.ScreenFrame & 15) / 4;
  canvas.Keyed(217, 116 + 16 * tech.SelectedTech, {80 + 8 * f, 160, 88 + 8 * f, 168});
  canvas.Keyed(224, 112 + 16 * tech.SelectedTech, {136 + 16 * f, 192, 152 + 16 * f, 208});

  // The time left of each running tech, over that tech's row; 80 pixels at 800 frames.
  for (const TechTimeBar& bar : kTimeBars) {
    const int32_t timer = tech.*bar.timer;
    if (timer <= 0) continue;
    const int32_t length = std::min(timer / 10, draw::kSheetWidth - kTimeBarSourceLeft);
    canvas.Keyed(
        kTimeBarX, bar.y,
        {kTimeBarSourceLeft, bar.sourceTop, kTimeBarSourceLeft + length, bar.sourceTop + 8});
    if (bar.timer == &Techs::RedBallTimer) {
      char power[1 + 11] = "x";
      const auto end = std::to_chars(power + 1, power + sizeof power, play.Balls.BallPower).ptr;
      KeyedText(canvas, kit, {power, static_cast<size_t>(end - power)}, kRightColumn, 14);
    }
  }
}

}  // namespace pelmora
