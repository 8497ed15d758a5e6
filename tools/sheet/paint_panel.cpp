// The status panel's pieces and the hit display: labels, gauge slices and tracks, the
// techs' time bars, the selection frames, the hit plate, gauge bars and double-gauge marker,
// and the loading label.
#include <string>

#include "tools/sheet/painters.h"

namespace pelmora::sheet {

namespace {

constexpr Rgb kWhite{255, 255, 255};

// The tech each time bar belongs to, in the order of the bars on the sheet.
constexpr int kTimeBarTech[5] = {0, 2, 3, 5, 6};

void PaintLabel(Image& sheet, const SheetSources& s, Use use, int index, const std::string& text,
                const std::string& ramp, bool centred, int slant = 0) {
  RegionView v = View(sheet, use, index);
  const std::string& words = s.look.Text(text);
  const int width = FontTextWidth(words) + (slant > 0 ? 7 / slant : 0);
  if (width > v.Width())
    throw SourceError("look.txt: text '" + text + "' is " + std::to_string(width) +
                      " pixels wide, its place is " + std::to_string(v.Width()));
  const int x = centred ? (v.Width() - width) / 2 : 0;
  PaintFontText(v, s.font, words, x, 0, s.look.Ramp(ramp), slant);
}

}  // namespace

void PaintPanel(Image& sheet, const SheetSources& s) {
  const Look& look = s.look;
  PaintLabel(sheet, s, Use::PanelLabel, 0, "label.score", "label", false);
  PaintLabel(sheet, s, Use::PanelLabel, 1, "label.time", "label", false);
  PaintLabel(sheet, s, Use::PanelLabel, 2, "label.balls", "label", false);
  PaintLabel(sheet, s, Use::PanelLabel, 3, "label.stage", "label", false);
  PaintLabel(sheet, s, Use::HitLabel, 0, "label.hit", "hitlabel", false);
  PaintLabel(sheet, s, Use::DoubleMarker, 0, "marker", "marker0", true);
  PaintLabel(sheet, s, Use::DoubleMarker, 1, "marker", "marker1", true);
  PaintLabel(sheet, s, Use::LoadingLabel, 0, "loading", "loading", true,
             look.Number("loading.slant", 0, 8));

  const Rgb track = look.Colour("gauge.track");
  {
    RegionView v = View(sheet, Use::GaugeTrack, 0);
    for (int x = 0; x < v.Width(); ++x) v.Set(x, 0, track);
    RegionView h = View(sheet, Use::HitGaugeLine, 0);
    for (int x = 0; x < h.Width(); ++x) h.Set(x, 0, track);
  }

  for (int t = 0; t < 7; ++t) {
    const Rgb tech = look.Colour("tech" + std::to_string(t));
    // Gauge slices: each shows three columns (the next slice covers the last two), and the
    // colour warms up as the gauge fills. Row 7 stays clear so the track shows below.
    for (int k = 0; k < kGaugeSlices; ++k) {
      RegionView v = View(sheet, Use::GaugeSlice, t * kGaugeSlices + k);
      const Rgb base = Mix(Scale(tech, 0.6), Mix(tech, kWhite, 0.3), k / (kGaugeSlices - 1.0));
      for (int x = 0; x < 5; ++x)
        for (int y = 1; y < 7; ++y) {
          Rgb c = y == 1 ? Mix(base, kWhite, 0.5) : y == 6 ? Scale(base, 0.55) : base;
          if (x == 2) c = Scale(c, 0.6);
          v.Set(x, y, c);
        }
    }
    // The hit display's gauge bar: 4 rows, cut as long as the gauge value.
    RegionView bar = View(sheet, Use::HitGaugeBar, t);
    for (int x = 0; x < bar.Width(); ++x)
      for (int y = 0; y < 4; ++y)
        bar.Set(x, y, y == 0 ? Mix(tech, kWhite, 0.5) : y == 3 ? Scale(tech, 0.55) : tech);
  }

  // Time bars, cut from their left end as long as the time left: ticks every 100 frames.
  for (int n = 0; n < 5; ++n) {
    RegionView v = View(sheet, Use::TechTimeBar, n);
    const Rgb tech = look.Colour("tech" + std::to_string(kTimeBarTech[n]));
    for (int x = 0; x < v.Width(); ++x) {
      const Rgb base = Mix(Scale(tech, 0.7), tech, x / (v.Width() - 1.0));
      for (int y = 2; y < 6; ++y) {
        Rgb c = y == 2 ? Mix(base, kWhite, 0.5) : y == 5 ? Scale(base, 0.5) : base;
        if (x % 10 == 9) c = Scale(c, 0.55);
        v.Set(x, y, c);
      }
    }
  }

  // Selection frames: a ring with bright corners, its colour pulsing over four frames.
  const std::vector<Rgb>& pulse = look.Ramp("select");
  for (int f = 0; f < 4; ++f) {
    RegionView v = View(sheet, Use::SelectionFrame, f);
    const Rgb ring = RampAt(pulse, f, 4);
    for (int i = 0; i < 16; ++i) {
      v.Set(i, 0, ring);
      v.Set(i, 15, ring);
      v.Set(0, i, ring);
      v.Set(15, i, ring);
    }
    for (int i = 0; i < 3; ++i)
      for (int cx : {0, 15})
        for (int cy : {0, 15}) {
          v.Set(cx == 0 ? i : 15 - i, cy, kWhite);
          v.Set(cx, cy == 0 ? i : 15 - i, kWhite);
        }
  }

  // The hit plate is averaged with the field behind it: a dark rounded panel with a rim.
  RegionView plate = View(sheet, Use::HitPlate, 0);
  const std::vector<Rgb>& fill = look.Ramp("plate");
  const Rgb rim = look.Colour("plate.rim");
  for (int y = 0; y < plate.Height(); ++y)
    for (int x = 0; x < plate.Width(); ++x) {
      const bool cornerX = x < 2 || x > plate.Width() - 3;
      const bool cornerY = y < 2 || y > plate.Height() - 3;
      const bool outside =
          (x == 0 || x == plate.Width() - 1) && (y == 0 || y == plate.Height() - 1);
      if (outside) continue;
      const bool edge = x == 0 || y == 0 || x == plate.Width() - 1 || y == plate.Height() - 1 ||
                        (cornerX && cornerY && (x == 1 || x == plate.Width() - 2) &&
                         (y == 1 || y == plate.Height() - 2));
      plate.Set(x, y, edge ? rim : RampAt(fill, y, plate.Height()));
    }
}

}  // namespace pelmora::sheet
