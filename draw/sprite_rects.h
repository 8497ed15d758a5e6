// Where every picture lies on the 320x240 sprite sheet. Rectangles are (left, top, right,
// bottom) in sheet pixels, right and bottom exclusive.
#pragma once

#include <array>
#include <cstdint>

#include "platform/video/video_service.h"

namespace pelmora::draw {

constexpr int32_t kSheetWidth = 320;
constexpr int32_t kSheetHeight = 240;

constexpr int kBlockKinds = 12;
constexpr int kBlockLooks = 2;

// The tables, built once at start-up by BuildSpriteRects.
struct SpriteRects {
  std::array<video::Rect, 96> FontRects;        // character code n + 32, 8x8
  std::array<video::Rect, 10> BigDigitRects;    // digit n, 8x16
  std::array<video::Rect, 10> SmallDigitRects;  // digit n, 4x8
  // Block faces by kind and look, 16x8.
  std::array<std::array<video::Rect, kBlockLooks>, kBlockKinds> BlockRects;
  std::array<video::Rect, 6> BallRects;         // 4x4, five pixels apart on the sheet
  std::array<video::Rect, 3> BarRects;          // left end, middle piece, right end, 8x4
  std::array<video::Rect, 7> TechIconRects;     // 16x16
  std::array<video::Rect, 8> WallTileRects;     // back-wall patterns, 192x16
  std::array<video::Rect, 11> EffectRectsHigh;  // effect frames at sheet row 208, 16x16
  std::array<video::Rect, 11> EffectRectsLow;   // effect frames at sheet row 224, 16x16
};

SpriteRects BuildSpriteRects();

// Single pictures used around start-up and the menus.
constexpr video::Rect kTitleLogoRect{0, 168, 96, 240};
constexpr video::Rect kLoadingLabelRect{0, 96, 128, 104};
constexpr video::Rect kPointerRect{80, 48, 94, 70};
constexpr video::Rect kBackdropTileRect{280, 168, 320, 208};

}  // namespace pelmora::draw
