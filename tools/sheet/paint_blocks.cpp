// Block faces: a bevelled face in the kind's colour with a mark of its kind, and a flash
// look for the frames after a hit. Kind 0 is never a block: it is the shape of the block
// shadows, a plain near-black face that stays visible in colour-keyed copies.
#include <cmath>
#include <string>

#include "tools/sheet/painters.h"

namespace pelmora::sheet {

namespace {

constexpr Rgb kWhite{255, 255, 255};

// Distances are taken from pixel centres, hence the 0.5. The fixed loop limits suit a 16x8 face
// and keep the body off its bevelled rim.
void PaintBomb(RegionView& v, int x0, int y0, double cx, double cy, double radius,
               const Look& look) {
  const Rgb body = look.Colour("bomb.body");
  const Rgb shine = look.Colour("bomb.shine");
  const Rgb spark = look.Colour("bomb.spark");
  const Rgb fuse = look.Colour("bomb.fuse");
  for (int y = 1; y < 7; ++y)
    for (int x = 1; x < 15; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (d <= radius) v.Set(x0 + x, y0 + y, d < radius * 0.45 && x < cx && y < cy ? shine : body);
    }
  // The fuse leaves the bomb up and to the right and ends in a spark.
  const int fx = static_cast<int>(cx + radius * 0.6);
  const int fy = static_cast<int>(cy - radius);
  v.Set(x0 + fx, y0 + fy, fuse);
  // The big bomb (cy 4.4, radius 2.8) has fy = 1, so its next fuse pixel would land in row 0; the
  // limit holds it at row 1, off the top edge.
  v.Set(x0 + fx + 1, y0 + fy - 1 < y0 + 1 ? y0 + 1 : y0 + fy - 1, fuse);
  v.Set(x0 + fx + 2, y0 + 1, spark);
  v.Set(x0 + fx + 3, y0 + 1, Mix(spark, kWhite, 0.5));
  v.Set(x0 + fx + 2, y0 + 2, Mix(spark, kWhite, 0.2));
}

}  // namespace

// Works in layers: the bevel, then the style's mark, then the flash over both. The order matters
// because some marks and the flash read back pixels already painted.
void PaintBlockFace(RegionView& v, int x0, int y0, int w, int h, Rgb face, const std::string& style,
                    bool flash, const Look& look) {
  if (style == "shadow") {
    // The same near-black in both looks: look 1 of kind 0 is never shown.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) v.Set(x0 + x, y0 + y, look.Colour("shadow"));
    return;
  }
  const Rgb top = Mix(face, kWhite, 0.55);
  const Rgb upper = Mix(face, kWhite, 0.14);
  const Rgb lower = Scale(face, 0.80);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // At h = 8 the blend runs from 0 in row 1 to 1 in row 6. A height of 3 would divide by zero,
      // so such low faces take the middle tone.
      Rgb c = Mix(upper, lower, h > 3 ? (y - 1) / static_cast<double>(h - 3) : 0.5);
      if (x == 0) c = Mix(face, kWhite, 0.30);
      if (x == w - 1) c = Scale(face, 0.58);
      // Later lines win: the top and bottom rows override the side columns, and the two corners
      // where light meets dark get a tone in between.
      if (y == 0) c = x == w - 1 ? Mix(face, kWhite, 0.2) : top;
      if (y == h - 1) c = x == 0 ? Scale(face, 0.6) : Scale(face, 0.42);
      v.Set(x0 + x, y0 + y, c);
    }
  // A short shine near the top-left corner.
  for (int x = 1; x < 5 && x < w - 1; ++x) v.Set(x0 + x, y0 + 1, Mix(upper, kWhite, 0.45));

  const Rgb groove = Scale(face, 0.62);
  const Rgb ridge = Mix(face, kWhite, 0.35);
  // Dark above and to the left, light below and to the right makes the middle look sunken. At 16x8
  // the frame spans columns 2 to 13 and rows 2 to 5.
  auto inset = [&]() {
    for (int x = 2; x <= w - 3; ++x) {
      v.Set(x0 + x, y0 + 2, groove);
      v.Set(x0 + x, y0 + h - 3, ridge);
    }
    for (int y = 2; y <= h - 3; ++y) {
      v.Set(x0 + 2, y0 + y, groove);
      v.Set(x0 + w - 3, y0 + y, ridge);
    }
  };
  if (style == "double") {
    inset();
  } else if (style == "triple") {
    inset();
    for (int x : {5, 8, 11}) {
      v.Set(x0 + x - 1, y0 + 3, Mix(face, kWhite, 0.6));
      v.Set(x0 + x, y0 + 3, Mix(face, kWhite, 0.6));
      v.Set(x0 + x - 1, y0 + 4, Scale(face, 0.6));
      v.Set(x0 + x, y0 + 4, Scale(face, 0.6));
    }
  } else if (style == "quad") {
    // Darkens every fourth diagonal from the colour already there, so the gradient shows through;
    // the frame comes afterwards and stays unstriped.
    for (int y = 1; y < h - 1; ++y)
      for (int x = 1; x < w - 1; ++x)
        if ((x + y) % 4 == 0) v.Set(x0 + x, y0 + y, Scale(v.Get(x0 + x, y0 + y), 0.72));
    inset();
  } else if (style == "hard") {
    for (int y = 1; y < h - 1; ++y)
      for (int x = 1; x < w - 1; ++x)
        if (y % 2 == 0) v.Set(x0 + x, y0 + y, Scale(v.Get(x0 + x, y0 + y), 0.92));
    // Each rivet is a bright pixel with a dark one to its right; at w = 16 the right-hand pairs
    // take columns 13 and 14, just inside the edge.
    for (int rx : {2, w - 3})
      for (int ry : {2, h - 3}) {
        v.Set(x0 + rx, y0 + ry, Mix(face, kWhite, 0.75));
        v.Set(x0 + rx + 1, y0 + ry, Scale(face, 0.5));
      }
  } else if (style == "bomb-big" || style == "bomb-small") {
    const bool big = style == "bomb-big";
    if (big) {
      // Warning stripes at both ends.
      const Rgb stripe = look.Colour("bomb.stripe");
      // Fills two of every three diagonals: at h = 8, column 1 gets rows 1, 3, 4 and 6.
      for (int y = 1; y < h - 1; ++y)
        for (int x : {1, 2, w - 3, w - 2})
          if ((x + y) % 3 != 0) v.Set(x0 + x, y0 + y, stripe);
    }
    PaintBomb(v, x0, y0, 7.0, 4.4, big ? 2.8 : 2.0, look);
  } else if (style == "odd") {
    for (int y = 1; y < h - 1; ++y)
      for (int x = 1; x < w - 1; ++x)
        if (((x / 2) + (y / 2)) % 2 == 0) v.Set(x0 + x, y0 + y, Scale(v.Get(x0 + x, y0 + y), 0.75));
  } else if (style != "plain") {
    throw SourceError("look.txt: unknown block style '" + style + "'");
  }

  // Comes last so that bevel and mark whiten together; the setting is a percentage.
  if (flash) {
    const double mix = look.Number("block.flash", 0, 100) / 100.0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) v.Set(x0 + x, y0 + y, Mix(v.Get(x0 + x, y0 + y), kWhite, mix));
  }
}

void PaintBlocks(Image& sheet, const Look& look) {
  for (int kind = 0; kind < 12; ++kind)
    for (int lookIndex = 0; lookIndex < 2; ++lookIndex) {
      // The two looks of a kind are neighbours: kind 3 has region 6 for its normal look and 7 for
      // its flash.
      RegionView v = View(sheet, Use::BlockFace, kind * 2 + lookIndex);
      const std::string name = "block" + std::to_string(kind);
      const std::string& style = look.Text(name + ".style");
      // A kind with the shadow style never has its own colour looked up.
      const Rgb face = style == "shadow" ? look.Colour("shadow") : look.Colour(name);
      PaintBlockFace(v, 0, 0, 16, 8, face, style, lookIndex == 1, look);
    }
}

}  // namespace pelmora::sheet
