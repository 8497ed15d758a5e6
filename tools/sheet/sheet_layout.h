// Where everything lies on the 320x240 sprite sheet: every rectangle the game draws from,
// with what it is for. This table is the one place the tool, its checks and the map use.
#pragma once

#include <string>
#include <vector>

#include "tools/sheet/image.h"

namespace pelmora::sheet {

constexpr int kSheetWidth = 320;
constexpr int kSheetHeight = 240;

enum class Use {
  Font,        // 96 glyphs, codes 32..127
  BigDigit,    // 8x16 digits of the score, lives, stage and hit count
  SmallDigit,  // 4x8 digits of the points over a broken block
  GaugeDigit,  // 4x5 digits of the hit display's gauge value
  BlockFace,   // 12 kinds x 2 looks; index = kind * 2 + look
  BallLook,    // normal, extra, shadow, red, red extra, guide mark
  BarPiece,    // left end, middle, right end
  Shot,        // the bar's shot
  TechIcon,    // the seven techs
  WallStrip,   // eight 192x16 strips of the tiled back wall
  BurstFrame,  // 11 frames of the overkill burst (sheet row 208)
  SparkFrame,  // 11 frames of the hit spark (sheet row 224)
  TitleLogo,
  LoadingLabel,
  Pointer,       // hot spot at its top-left pixel
  BackdropTile,  // 40x40, tiled over the menu screens
  FrameCorner,   // top-left, top-right
  FrameSide,     // left upper, left lower, right upper, right lower
  FrameTop,
  PanelLabel,      // score, time, balls, stage
  GaugeTrack,      // one-pixel line under each tech gauge
  GaugeSlice,      // index = tech * 19 + slice
  SelectionMark,   // 4 frames of the arrow beside the selected tech
  SelectionFrame,  // 4 frames of the ring over the selected tech
  TechTimeBar,     // red ball, wide bar, guide, shot, double gauge
  HitPlate,
  HitLabel,
  HitGaugeBar,  // one per tech gauge, 20x4
  HitGaugeLine,
  DoubleMarker,  // 2 pictures, blinking
};

const char* UseName(Use use);

struct Region {
  Use use;
  int index;
  Rect rect;
  // The rectangle is drawn from pixels of another region of the same use that contains it
  // (the lower parts of the side walls are the tops of the full walls).
  bool reusesPixels = false;
};

// Gauge slices per tech: a gauge holds 0..19 points and shows one slice per point but the
// last, which rolls over into stock.
constexpr int kGaugeSlices = 19;

const std::vector<Region>& SheetLayout();
// The rectangle of one region; throws std::out_of_range for an index the table lacks.
const Rect& RegionRect(Use use, int index);

// Every pair of regions that share pixels without one of them reusing the other on
// purpose, and every region that leaves the sheet, as readable lines.
std::vector<std::string> CheckLayout(const std::vector<Region>& regions);

}  // namespace pelmora::sheet
