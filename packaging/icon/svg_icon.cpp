/*
 * Draws a small subset of SVG into a square RGBA picture and encodes that as PNG through libpng.
 * RenderSvg first has a Document parse the text: elements are read one at a time, group styles are
 * kept on a stack, and a shape becomes up to two layers, a fill and a stroke, each with a test for
 * whether a point is covered. Rendering then samples those tests per pixel and blends the layers
 * in document order. Gradients are stored by id and checked once all the text is read. Elements
 * and attributes outside the subset stop the parse with a reason in why.
 */
#include "packaging/icon/svg_icon.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace pelmora::icon {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Channels run from 0 to 1 and are not multiplied by opacity; Render does that when it blends.
struct Color {
  double r = 0, g = 0, b = 0;
};

// The offset is a fraction, so 50% is kept as 0.5. PaintAt's scans expect a gradient's stops in
// rising order of offset.
struct Stop {
  double offset = 0;
  Color color;
  double opacity = 1;
};

// Positions are fractions of the box of whichever shape uses the gradient, so 0.5 is the middle of
// a shape of any size.
struct Gradient {
  bool radial = false;
  double x1 = 0, y1 = 0, x2 = 1, y2 = 0;  // linear, in the shape's box
  double cx = 0.5, cy = 0.5, r = 0.5;     // radial, in the shape's box
  std::vector<Stop> stops;
};

// The kind decides which member counts: color for kColor, the gradient's id for kGradient, neither
// for kNone.
struct Paint {
  enum class Kind { kNone, kColor, kGradient } kind = Kind::kNone;
  Color color;
  std::string gradient;
};

// Inherited by copying: an element starts from the style of the group around it and overwrites
// only what it names.
struct Style {
  Paint fill{Paint::Kind::kColor, {}, {}};  // black unless said otherwise
  Paint stroke;
  double strokeWidth = 1;
  double fillOpacity = 1;
  double strokeOpacity = 1;
  bool roundCap = false;
  std::vector<double> dashes;
};

// The extent of the bare outline. A stroke reaches past it, which Layer's margin allows for, while
// gradients for fill and stroke alike are laid on this box.
struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Something to paint: where it covers (in the shape's own coordinates, before its rotation),
// the box its gradients are laid on, what it is painted with.
struct Layer {
  // The function holds its own copies of the shape's numbers, so it stays valid after the element
  // it was made from is gone.
  std::function<bool(double, double)> covers;
  Box box;
  Paint paint;
  double opacity = 1;
  double angle = 0, pivotX = 0, pivotY = 0;  // rotation, degrees about the pivot
  double margin = 0;                         // how far past the box it may cover
};

// One tag, either opening or closing. For a closing tag only the name and closes are set.
struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
  bool closes = false;      // </name>
  bool selfClosed = false;  // <name ... />
};

// Always returns false, so a caller can set the reason and leave in one statement.
bool Fail(std::string& why, const std::string& text) {
  why = text;
  return false;
}

// The whole text must be one finite number: "12 " passes, "12px" and "inf" do not. The output may
// be changed even when the result is false.
bool ParseNumber(const std::string& text, double& out) {
  const char* begin = text.c_str();
  char* end = nullptr;
  out = std::strtod(begin, &end);
  if (end == begin) return false;
  while (*end == ' ') ++end;
  return *end == '\0' && std::isfinite(out);
}

// Numbers separated by spaces or commas.
bool ParseNumbers(const std::string& text, std::vector<double>& out) {
  // Empty text succeeds with an empty list, so callers check the count themselves.
  out.clear();
  const char* p = text.c_str();
  while (true) {
    while (*p == ' ' || *p == ',' || *p == '\n' || *p == '\t') ++p;
    if (*p == '\0') return true;
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p || !std::isfinite(v)) return false;
    out.push_back(v);
    // Reading goes on where strtod stopped, so "10-5" gives 10 and -5 without a separator.
    p = end;
  }
}

// "25%" and "0.25" both give 0.25. Nothing here holds the result to 0..1.
bool ParseOffset(const std::string& text, double& out) {
  if (!text.empty() && text.back() == '%') {
    if (!ParseNumber(text.substr(0, text.size() - 1), out)) return false;
    out /= 100;
    return true;
  }
  return ParseNumber(text, out);
}

// Only the #rrggbb form is read: "#ff8000" gives 1, 128/255 and 0.
bool ParseColor(const std::string& text, Color& out) {
  if (text.size() != 7 || text[0] != '#') return false;
  // Each digit is checked first because strtol would also take a sign or leading space, and would
  // stop quietly at a bad character.
  for (size_t i = 1; i < 7; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  const long v = std::strtol(text.c_str() + 1, nullptr, 16);
  out = {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
  return true;
}

bool ParsePaint(const std::string& text, Paint& out) {
  if (text == "none") {
    out = Paint{};
    return true;
  }
  // "url(#a)" has 7 characters and yields the id "a". "url(#)" has 6, falls through to ParseColor
  // and is refused. Whether the id exists is checked at the end of Parse, since the gradient may
  // come later.
  if (text.rfind("url(#", 0) == 0 && text.size() > 6 && text.back() == ')') {
    out = Paint{Paint::Kind::kGradient, {}, text.substr(5, text.size() - 6)};
    return true;
  }
  out = Paint{Paint::Kind::kColor, {}, {}};
  return ParseColor(text, out.color);
}

// The next element of the text from pos on; comments and the XML declaration are skipped.
// Returns false at the end of the text (why empty) or on text it cannot read (why set).
bool NextElement(const std::string& svg, size_t& pos, Element& out, std::string& why) {
  while (true) {
    // Searching for the next '<' passes over any text between elements.
    const size_t open = svg.find('<', pos);
    // The reason is left as it was, which is how Parse tells the end of the text from a failure.
    if (open == std::string::npos) return false;
    if (svg.compare(open, 4, "<!--") == 0) {
      const size_t end = svg.find("-->", open);
      if (end == std::string::npos) return Fail(why, "a comment without its end");
      pos = end + 3;
      continue;
    }
    if (svg.compare(open, 2, "<?") == 0) {
      const size_t end = svg.find("?>", open);
      if (end == std::string::npos) return Fail(why, "a declaration without its end");
      pos = end + 2;
      continue;
    }
    const size_t close = svg.find('>', open);
    if (close == std::string::npos) return Fail(why, "an element without its end");
    std::string tag = svg.substr(open + 1, close - open - 1);
    pos = close + 1;
    out = Element{};
    if (!tag.empty() && tag[0] == '/') {
      out.closes = true;
      out.name = tag.substr(1);
      while (!out.name.empty() && std::isspace(static_cast<unsigned char>(out.name.back()))) {
        out.name.pop_back();
      }
      return true;
    }
    // The slash is taken off before the attributes are read, or it would be read as the start of
    // another one.
    if (!tag.empty() && tag.back() == '/') {
      out.selfClosed = true;
      tag.pop_back();
    }
    size_t i = 0;
    while (i < tag.size() && !std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    out.name = tag.substr(0, i);
    while (true) {
      while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
      if (i == tag.size()) return true;
      const size_t eq = tag.find('=', i);
      // The second test makes sure there is a character after the '=' to read as the quote.
      if (eq == std::string::npos || eq + 1 >= tag.size()) {
        return Fail(why, "an attribute without a value in <" + out.name + ">");
      }
      std::string name = tag.substr(i, eq - i);
      while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) {
        name.pop_back();
      }
      // The quote must follow the '=' directly; a space between them is refused as unquoted.
      const char quote = tag[eq + 1];
      if (quote != '"' && quote != '\'') {
        return Fail(why, "an unquoted attribute in <" + out.name + ">");
      }
      // Looking for the same quote that opened the value lets the other kind stand inside it.
      const size_t end = tag.find(quote, eq + 2);
      if (end == std::string::npos) return Fail(why, "an unclosed attribute in <" + out.name + ">");
      // The value is stored as written, with entities left undecoded. A repeated name keeps its
      // last value.
      out.attributes[name] = tag.substr(eq + 2, end - eq - 2);
      i = end + 1;
    }
  }
}

// Properties the element does not name keep their inherited values. Other attributes are passed
// over here and left to OnlyAttributes. On failure the style may be half changed, so the caller
// must drop it.
bool ApplyStyle(const Element& e, Style& style, std::string& why) {
  for (const auto& [name, value] : e.attributes) {
    bool ok = true;
    if (name == "fill") {
      ok = ParsePaint(value, style.fill);
    } else if (name == "stroke") {
      ok = ParsePaint(value, style.stroke);
    } else if (name == "stroke-width") {
      // Zero is a valid width; AddShape then adds no stroke layer.
      ok = ParseNumber(value, style.strokeWidth) && style.strokeWidth >= 0;
    } else if (name == "fill-opacity") {
      ok = ParseNumber(value, style.fillOpacity);
    } else if (name == "stroke-opacity") {
      ok = ParseNumber(value, style.strokeOpacity);
    } else if (name == "stroke-linecap") {
      ok = value == "round" || value == "butt";
      style.roundCap = value == "round";
    } else if (name == "stroke-dasharray") {
      // Lengths come in pairs, a drawn stretch and then a gap, because DashedPieces tells them
      // apart by even and odd index. An empty list means a solid line.
      ok = ParseNumbers(value, style.dashes) && style.dashes.size() % 2 == 0;
      for (double d : style.dashes) ok = ok && d >= 0;
    } else {
      continue;
    }
    if (!ok)
      return Fail(why, "<" + e.name + "> has a " + name + " this renderer cannot read: " + value);
  }
  return true;
}

// A missing attribute is no error and gives the fallback; one that is present but malformed fails.
bool Number(const Element& e, const char* name, double fallback, double& out, std::string& why) {
  const auto it = e.attributes.find(name);
  if (it == e.attributes.end()) {
    out = fallback;
    return true;
  }
  if (ParseNumber(it->second, out)) return true;
  return Fail(why, "<" + e.name + "> has a " + name + " that is not a number: " + it->second);
}

// The style names pass on any element, since ApplyStyle has already read them. Any other name must
// be in the allowed set, so a drawing that needs more than this renderer offers fails instead of
// coming out different.
bool OnlyAttributes(const Element& e, const std::set<std::string>& allowed, std::string& why) {
  static const std::set<std::string> style = {
      "fill",           "stroke",         "stroke-width",    "fill-opacity",
      "stroke-opacity", "stroke-linecap", "stroke-dasharray"};
  for (const auto& [name, value] : e.attributes) {
    if (allowed.count(name) == 0 && style.count(name) == 0) {
      return Fail(why, "<" + e.name + "> has the attribute " + name + ", which is not drawn");
    }
  }
  return true;
}

bool RoundedRectCovers(double x, double y, double w, double h, double r, double px, double py) {
  // This also answers for a negative width or height, which the inner edge of a stroke wider than
  // its rect has: nothing is covered. It must come before the clamp, whose upper bound would be
  // below its lower one.
  if (px < x || px > x + w || py < y || py > y + h) return false;
  // The radius is held to half the shorter side: 5 on a 10 by 4 rect becomes 2.
  r = std::clamp(r, 0.0, std::min(w, h) / 2);
  // How far the point lies beyond the nearest corner circle's centre, 0 along the straight parts.
  // In a 10 by 10 rect at the origin with radius 2, point (1, 1) gives 1 and 1, and 2 <= 4 is
  // inside; (0.2, 0.2) gives 6.48 and is outside.
  const double dx = std::max({x + r - px, px - (x + w - r), 0.0});
  const double dy = std::max({y + r - py, py - (y + h - r), 0.0});
  return dx * dx + dy * dy <= r * r;
}

// With clampEnds this is the distance to the segment, otherwise to the endless line through it.
// For (0, 0) to (10, 0) and the point (12, 3), t is 1.2: the clamped distance is about 3.61, the
// unclamped one 3, and within is false both times.
double SegmentDistance(double ax, double ay, double bx, double by, double px, double py,
                       bool clampEnds, bool& within) {
  const double vx = bx - ax, vy = by - ay;
  const double len2 = vx * vx + vy * vy;
  // A segment of no length would divide by zero, so its first point stands for the whole.
  double t = len2 > 0 ? ((px - ax) * vx + (py - ay) * vy) / len2 : 0;
  // Taken before the clamp, after which it would be true for every point.
  within = t >= 0 && t <= 1;
  if (clampEnds) t = std::clamp(t, 0.0, 1.0);
  const double dx = ax + t * vx - px, dy = ay + t * vy - py;
  return std::sqrt(dx * dx + dy * dy);
}

// The stretches of a line of points that a dash pattern leaves drawn, as segments.
std::vector<std::pair<std::pair<double, double>, std::pair<double, double>>> DashedPieces(
    const std::vector<std::pair<double, double>>& points, const std::vector<double>& dashes) {
  std::vector<std::pair<std::pair<double, double>, std::pair<double, double>>> pieces;
  double period = 0;
  for (double d : dashes) period += d;
  double phase = 0;  // distance along the pattern
  for (size_t i = 1; i < points.size(); ++i) {
    const auto [ax, ay] = points[i - 1];
    const auto [bx, by] = points[i];
    const double len = std::hypot(bx - ax, by - ay);
    // Without a pattern, or with one of total length 0, lines stay whole; fmod below needs a
    // period above 0.
    if (dashes.empty() || period <= 0) {
      pieces.push_back({points[i - 1], points[i]});
      continue;
    }
    double s = 0;
    while (s < len) {
      double inPeriod = std::fmod(phase, period);
      size_t k = 0;
      // Walks to the entry the phase falls in. With dashes 3 and 2, phase 4 ends at entry 1 with 1
      // unit of it used.
      while (inPeriod >= dashes[k]) {
        inPeriod -= dashes[k];
        k = (k + 1) % dashes.size();
      }
      // A piece ends with its pattern entry or with the line, whichever comes first.
      const double step = std::min(dashes[k] - inPeriod, len - s);
      if (k % 2 == 0) {
        const double t0 = s / len, t1 = (s + step) / len;
        pieces.push_back({{ax + t0 * (bx - ax), ay + t0 * (by - ay)},
                          {ax + t1 * (bx - ax), ay + t1 * (by - ay)}});
      }
      s += step;
      phase += step;
      if (step <= 0) break;
    }
  }
  return pieces;
}

// Parse must succeed before Render is called. Parse adds to the layers and gradients without
// clearing them, so each drawing needs a new Document.
class Document {
 public:
  // The reason must be empty on entry, because any text in it after the loop counts as a failed
  // read.
  bool Parse(const std::string& svg, std::string& why) {
    size_t pos = 0;
    Element e;
    std::vector<std::string> open;
    // The bottom entry holds the defaults; each open group adds one on top.
    std::vector<Style> styles{Style{}};
    std::string gradient;  // the gradient whose stops come next
    bool seenSvg = false;
    while (NextElement(svg, pos, e, why)) {
      if (e.closes) {
        if (open.empty()) return Fail(why, "</" + e.name + "> without its <" + e.name + ">");
        if (open.back() != e.name) {
          return Fail(why, "</" + e.name + "> while <" + open.back() + "> is still open");
        }
        open.pop_back();
        // Balanced with the push below, which also happens just for groups that have an end tag.
        if (e.name == "g") styles.pop_back();
        // With no current gradient, AddStop refuses a stop that follows the end tag.
        if (e.name == "linearGradient" || e.name == "radialGradient") gradient.clear();
        continue;
      }
      if (!seenSvg && e.name != "svg") return Fail(why, "the drawing does not start with <svg>");
      Style style = styles.back();
      if (!ApplyStyle(e, style, why)) return false;
      if (e.name == "svg") {
        if (seenSvg) return Fail(why, "an <svg> inside the drawing");
        seenSvg = true;
        // Width and height are accepted but not used, as the caller gives the picture's size.
        if (!OnlyAttributes(e, {"xmlns", "width", "height", "viewBox"}, why)) return false;
        std::vector<double> box;
        const auto it = e.attributes.find("viewBox");
        // The box must be square because a single scale, viewSize_ over the pixel size, serves
        // both axes.
        if (it == e.attributes.end() || !ParseNumbers(it->second, box) || box.size() != 4 ||
            box[2] <= 0 || box[3] <= 0 || box[2] != box[3]) {
          return Fail(why, "<svg> needs a square viewBox");
        }
        viewX_ = box[0];
        viewY_ = box[1];
        viewSize_ = box[2];
      } else if (e.name == "defs" || e.name == "g") {
        // Groups take style attributes only, so a transform on a group is refused.
        if (!OnlyAttributes(e, {}, why)) return false;
      } else if (e.name == "linearGradient" || e.name == "radialGradient") {
        if (!AddGradient(e, gradient, why)) return false;
      } else if (e.name == "stop") {
        if (!AddStop(e, gradient, why)) return false;
      } else if (e.name == "rect" || e.name == "circle" || e.name == "path") {
        if (!AddShape(e, style, why)) return false;
      } else {
        return Fail(why, "<" + e.name + "> is not drawn by this renderer");
      }
      if (!e.selfClosed) {
        open.push_back(e.name);
        if (e.name == "g") styles.push_back(style);
      }
    }
    if (!why.empty()) return false;
    if (!seenSvg) return Fail(why, "no <svg> in the drawing");
    if (!open.empty()) return Fail(why, "<" + open.back() + "> is not closed");
    // Done after the whole text, so a shape may use a gradient defined further down. PaintAt's
    // lookup by at() relies on this check, as it would throw for a missing id.
    for (const Layer& layer : layers_) {
      if (layer.paint.kind == Paint::Kind::kGradient &&
          gradients_.count(layer.paint.gradient) == 0) {
        return Fail(why, "no gradient " + layer.paint.gradient);
      }
    }
    return true;
  }

  // Fills the picture row by row from the top, four bytes a pixel. The size must be at least 1,
  // which RenderSvg checks.
  void Render(int size, Picture& out) const {
    out.size = size;
    // Colours are blended as doubles already multiplied by alpha and become bytes only at the end,
    // so layers add no rounding steps. All zeros is a transparent picture.
    std::vector<double> premultiplied(static_cast<size_t>(size) * size * 4, 0.0);
    // Small pictures get 64 samples a pixel and those above 64 pixels get 16, so edges have finer
    // steps where each pixel counts more.
    const int samples = size <= 64 ? 8 : 4;
    // Drawing units per pixel: a viewBox of 48 drawn at 96 pixels gives 0.5.
    const double unit = viewSize_ / size;
    for (const Layer& layer : layers_) {
      // The angle is negated because samples are turned back into the unrotated shape, instead of
      // the shape being turned.
      const double rad = -layer.angle * kPi / 180;
      const double c = std::cos(rad), s = std::sin(rad);
      // Into the shape's own coordinates, undoing its rotation.
      auto local = [&](double x, double y, double& lx, double& ly) {
        const double dx = x - layer.pivotX, dy = y - layer.pivotY;
        lx = layer.pivotX + dx * c - dy * s;
        ly = layer.pivotY + dx * s + dy * c;
      };
      // Only the pixels the layer can reach: its box and margin, turned with it.
      const double ext[4][2] = {{layer.box.x0 - layer.margin, layer.box.y0 - layer.margin},
                                {layer.box.x1 + layer.margin, layer.box.y0 - layer.margin},
                                {layer.box.x0 - layer.margin, layer.box.y1 + layer.margin},
                                {layer.box.x1 + layer.margin, layer.box.y1 + layer.margin}};
      double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
      for (const auto& corner : ext) {
        const double dx = corner[0] - layer.pivotX, dy = corner[1] - layer.pivotY;
        // c and s belong to the inverse rotation, so the signs of s are swapped here compared with
        // local.
        const double x = layer.pivotX + dx * c + dy * s;  // the rotation itself
        const double y = layer.pivotY - dx * s + dy * c;
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
      }
      auto pixel = [&](double v, double origin) {
        // Clamped while still a double, since a box far outside the view could give a number that
        // does not fit an int.
        return static_cast<int>(std::clamp(std::floor((v - origin) / unit), -1.0, size + 1.0));
      };
      // The end is exclusive, and the + 1 takes in the pixel holding the far edge. A layer wholly
      // outside the view gives an empty range.
      const int px0 = std::max(pixel(minX, viewX_), 0),
                px1 = std::min(pixel(maxX, viewX_) + 1, size);
      const int py0 = std::max(pixel(minY, viewY_), 0),
                py1 = std::min(pixel(maxY, viewY_) + 1, size);
      for (int py = py0; py < py1; ++py) {
        for (int px = px0; px < px1; ++px) {
          int hits = 0;
          for (int sy = 0; sy < samples; ++sy) {
            for (int sx = 0; sx < samples; ++sx) {
              double lx, ly;
              // Samples sit in the middle of their cells: with 4 across, at 0.125, 0.375, 0.625
              // and 0.875 of the pixel.
              local(viewX_ + (px + (sx + 0.5) / samples) * unit,
                    viewY_ + (py + (sy + 0.5) / samples) * unit, lx, ly);
              if (layer.covers(lx, ly)) ++hits;
            }
          }
          if (hits == 0) continue;
          double lx, ly;
          // Only coverage is sampled finely; the paint is taken once, at the pixel's centre, even
          // if that point is outside the shape.
          local(viewX_ + (px + 0.5) * unit, viewY_ + (py + 0.5) * unit, lx, ly);
          Color color;
          // Half the samples hit at opacity 0.5 gives 0.25. The product starts with a double, so
          // the division is not an integer one.
          double alpha = layer.opacity * hits / (samples * samples);
          alpha *= PaintAt(layer, lx, ly, color);
          double* dst = &premultiplied[(static_cast<size_t>(py) * size + px) * 4];
          // The new layer goes over what is there. White at alpha 0.5 over opaque black gives 0.5
          // in each channel and alpha 0.5 + 1 * 0.5 = 1.
          dst[0] = color.r * alpha + dst[0] * (1 - alpha);
          dst[1] = color.g * alpha + dst[1] * (1 - alpha);
          dst[2] = color.b * alpha + dst[2] * (1 - alpha);
          dst[3] = alpha + dst[3] * (1 - alpha);
        }
      }
    }
    out.rgba.assign(premultiplied.size(), 0);
    for (size_t i = 0; i < premultiplied.size(); i += 4) {
      const double a = premultiplied[i + 3];
      auto byte = [](double v) {
        // The clamp is needed because opacities are not held to 0..1 when they are read.
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
      };
      // PNG stores colour not multiplied by alpha, so it is divided out: 0.25 at alpha 0.5 becomes
      // 0.5, byte 128. Fully transparent pixels stay 0 and avoid a division by zero.
      if (a > 0) {
        for (int k = 0; k < 3; ++k) out.rgba[i + k] = byte(premultiplied[i + k] / a);
      }
      out.rgba[i + 3] = byte(a);
    }
  }

 private:
  // Stores the gradient before its stops are known and makes its id current, so the stops that
  // follow are added to it.
  bool AddGradient(const Element& e, std::string& current, std::string& why) {
    Gradient g;
    g.radial = e.name == "radialGradient";
    const auto id = e.attributes.find("id");
    if (id == e.attributes.end() || id->second.empty())
      return Fail(why, "a gradient without an id");
    if (g.radial) {
      if (!OnlyAttributes(e, {"id", "cx", "cy", "r"}, why) || !Number(e, "cx", 0.5, g.cx, why) ||
          !Number(e, "cy", 0.5, g.cy, why) || !Number(e, "r", 0.5, g.r, why)) {
        return false;
      }
      // PaintAt divides by the radius.
      if (g.r <= 0) return Fail(why, "gradient " + id->second + " has no radius");
    } else if (!OnlyAttributes(e, {"id", "x1", "y1", "x2", "y2"}, why) ||
               !Number(e, "x1", 0, g.x1, why) || !Number(e, "y1", 0, g.y1, why) ||
               !Number(e, "x2", 1, g.x2, why) || !Number(e, "y2", 0, g.y2, why)) {
      return false;
    }
    current = id->second;
    // A second gradient with the same id replaces the first one together with its stops.
    gradients_[current] = g;
    return true;
  }

  bool AddStop(const Element& e, const std::string& gradient, std::string& why) {
    if (gradient.empty()) return Fail(why, "a <stop> outside a gradient");
    if (!OnlyAttributes(e, {"offset", "stop-color", "stop-opacity"}, why)) return false;
    Stop stop;
    const auto offset = e.attributes.find("offset");
    const auto color = e.attributes.find("stop-color");
    if (offset == e.attributes.end() || !ParseOffset(offset->second, stop.offset) ||
        color == e.attributes.end() || !ParseColor(color->second, stop.color) ||
        !Number(e, "stop-opacity", 1, stop.opacity, why)) {
      // This message replaces the one Number may have set for a bad stop-opacity.
      return Fail(why,
                  "a <stop> of gradient " + gradient + " needs an offset and a #rrggbb colour");
    }
    gradients_[gradient].stops.push_back(stop);
    return true;
  }

  // Builds a cover test for the fill and one for the stroke, then adds a layer for each that has
  // paint. The fill goes in first, so the stroke lies over it.
  bool AddShape(const Element& e, const Style& style, std::string& why) {
    double angle = 0, pivotX = 0, pivotY = 0;
    const auto transform = e.attributes.find("transform");
    if (transform != e.attributes.end()) {
      const std::string& t = transform->second;
      std::vector<double> args;
      // "rotate(45 24 24)" has 16 characters; the 8 after the bracket are the arguments. An empty
      // value fails the first test, before back() is called on it.
      if (t.rfind("rotate(", 0) != 0 || t.back() != ')' ||
          !ParseNumbers(t.substr(7, t.size() - 8), args) ||
          (args.size() != 1 && args.size() != 3)) {
        return Fail(why, "<" + e.name + "> has a transform other than rotate(): " + t);
      }
      angle = args[0];
      // With a single argument the pivot stays at the origin.
      if (args.size() == 3) {
        pivotX = args[1];
        pivotY = args[2];
      }
    }
    std::function<bool(double, double)> fill, stroke;
    Box box;
    // The stroke is centred on the outline, with this much on either side.
    const double hw = style.strokeWidth / 2;
    if (e.name == "rect") {
      double x, y, w, h, rx;
      if (!OnlyAttributes(e, {"x", "y", "width", "height", "rx", "transform"}, why) ||
          !Number(e, "x", 0, x, why) || !Number(e, "y", 0, y, why) ||
          !Number(e, "width", 0, w, why) || !Number(e, "height", 0, h, why) ||
          !Number(e, "rx", 0, rx, why)) {
        return false;
      }
      box = {x, y, x + w, y + h};
      fill = [=](double px, double py) { return RoundedRectCovers(x, y, w, h, rx, px, py); };
      // The band is a larger rounded rect without a smaller one. The corner radius grows and
      // shrinks by the same hw, which keeps the band even round the corners.
      stroke = [=](double px, double py) {
        return RoundedRectCovers(x - hw, y - hw, w + 2 * hw, h + 2 * hw, rx + hw, px, py) &&
               !RoundedRectCovers(x + hw, y + hw, w - 2 * hw, h - 2 * hw, std::max(rx - hw, 0.0),
                                  px, py);
      };
    } else if (e.name == "circle") {
      double cx, cy, r;
      if (!OnlyAttributes(e, {"cx", "cy", "r", "transform"}, why) || !Number(e, "cx", 0, cx, why) ||
          !Number(e, "cy", 0, cy, why) || !Number(e, "r", 0, r, why)) {
        return false;
      }
      box = {cx - r, cy - r, cx + r, cy + r};
      fill = [=](double px, double py) { return std::hypot(px - cx, py - cy) <= r; };
      // Radius 10 with a stroke width of 4 covers distances 8 to 12 from the centre.
      stroke = [=](double px, double py) {
        return std::abs(std::hypot(px - cx, py - cy) - r) <= hw;
      };
    } else {
      if (!OnlyAttributes(e, {"d", "transform"}, why)) return false;
      std::vector<std::pair<double, double>> points;
      if (!ParsePath(e, points, why)) return false;
      // ParsePath has made sure of at least two points, so the first one exists.
      box = {points[0].first, points[0].second, points[0].first, points[0].second};
      for (const auto& [px, py] : points) {
        box = {std::min(box.x0, px), std::min(box.y0, py), std::max(box.x1, px),
               std::max(box.y1, py)};
      }
      fill = [points](double px, double py) {  // non-zero winding
        int winding = 0;
        for (size_t i = 0; i < points.size(); ++i) {
          const auto [ax, ay] = points[i];
          // The modulo closes the area back to the first point. This goes for the fill only; the
          // stroke leaves the path open.
          const auto [bx, by] = points[(i + 1) % points.size()];
          const double side = (bx - ax) * (py - ay) - (px - ax) * (by - ay);
          // Each edge counts one of its end heights and not the other, so a corner shared by two
          // edges is not counted twice.
          if (ay <= py && by > py && side > 0) ++winding;
          if (ay > py && by <= py && side < 0) --winding;
        }
        return winding != 0;
      };
      // The dashes are cut once here, not again for each sample.
      const auto pieces = DashedPieces(points, style.dashes);
      const bool round = style.roundCap;
      stroke = [pieces, hw, round](double px, double py) {
        for (const auto& [a, b] : pieces) {
          bool within = false;
          const double d =
              SegmentDistance(a.first, a.second, b.first, b.second, px, py, round, within);
          // Round caps come from measuring to the nearest point of the piece. With flat ends the
          // distance is to the endless line, so within has to cut it off at the ends.
          if (d <= hw && (round || within)) return true;
        }
        return false;
      };
    }
    if (style.fill.kind != Paint::Kind::kNone) {
      // A fill stays inside its box, so it needs no margin.
      layers_.push_back({fill, box, style.fill, style.fillOpacity, angle, pivotX, pivotY, 0});
    }
    if (style.stroke.kind != Paint::Kind::kNone && style.strokeWidth > 0) {
      // The stroke reaches hw past the outline; one more unit is kept spare so that Render's pixel
      // range does not cut it.
      layers_.push_back(
          {stroke, box, style.stroke, style.strokeOpacity, angle, pivotX, pivotY, hw + 1});
    }
    return true;
  }

  static bool ParsePath(const Element& e, std::vector<std::pair<double, double>>& points,
                        std::string& why) {
    const auto d = e.attributes.find("d");
    if (d == e.attributes.end()) return Fail(why, "a <path> without d");
    std::string numbers;
    bool moved = false;
    for (char ch : d->second) {
      if (ch == 'M' || ch == 'L') {
        // The first letter must be M, as moved is still false, and each later one must be L.
        if ((ch == 'M') == moved) return Fail(why, "a path that is not one M then L: " + d->second);
        moved = true;
        // The space keeps numbers apart where a letter was the only separator, as in "M1 2L3 4".
        numbers += ' ';
      } else if (std::isalpha(static_cast<unsigned char>(ch)) && ch != 'e' && ch != 'E') {
        return Fail(why, "a path with other than M and L: " + d->second);
      } else {
        numbers += ch;
      }
    }
    std::vector<double> values;
    // Four values are two points, the least that makes a line.
    if (!ParseNumbers(numbers, values) || values.size() < 4 || values.size() % 2 != 0) {
      return Fail(why, "a path that is not pairs of numbers: " + d->second);
    }
    for (size_t i = 0; i < values.size(); i += 2) points.emplace_back(values[i], values[i + 1]);
    return true;
  }

  // The colour of a layer at a point of its own coordinates; returns the paint's opacity.
  double PaintAt(const Layer& layer, double x, double y, Color& out) const {
    if (layer.paint.kind == Paint::Kind::kColor) {
      out = layer.paint.color;
      return 1;
    }
    const Gradient& g = gradients_.at(layer.paint.gradient);
    // A gradient without stops paints nothing.
    if (g.stops.empty()) return 0;
    // A level or upright line has a box without height or width; the small minimum avoids dividing
    // by zero.
    const double w = std::max(layer.box.x1 - layer.box.x0, 1e-9);
    const double h = std::max(layer.box.y1 - layer.box.y0, 1e-9);
    const double u = (x - layer.box.x0) / w, v = (y - layer.box.y0) / h;
    double t;
    if (g.radial) {
      t = std::hypot(u - g.cx, v - g.cy) / g.r;
    } else {
      const double dx = g.x2 - g.x1, dy = g.y2 - g.y1;
      const double len2 = dx * dx + dy * dy;
      // How far along the line from start to end the point falls, measured at right angles to it.
      // A gradient line of no length gives 0.
      t = len2 > 0 ? ((u - g.x1) * dx + (v - g.y1) * dy) / len2 : 0;
    }
    // Points beyond either end take the colour found at that end.
    t = std::clamp(t, 0.0, 1.0);
    // The first and last stops serve where a scan finds none: with stops at 0.2 and 0.8, t = 0.1
    // has no stop below it and takes the first one's colour.
    const Stop* below = &g.stops.front();
    const Stop* above = &g.stops.back();
    for (const Stop& stop : g.stops) {
      if (stop.offset <= t) below = &stop;
    }
    // Going backwards leaves the first stop at or after t, as the loop above leaves the last one
    // at or before it. With stops at 0.2 and 0.8, t = 0.5 mixes them half and half.
    for (auto it = g.stops.rbegin(); it != g.stops.rend(); ++it) {
      if (it->offset >= t) above = &*it;
    }
    const double span = above->offset - below->offset;
    // The span is 0 when t lies exactly on a stop or outside them all; the colour is then that of
    // below alone.
    const double f = span > 0 ? (t - below->offset) / span : 0;
    out = {below->color.r + (above->color.r - below->color.r) * f,
           below->color.g + (above->color.g - below->color.g) * f,
           below->color.b + (above->color.b - below->color.b) * f};
    return below->opacity + (above->opacity - below->opacity) * f;
  }

  double viewX_ = 0, viewY_ = 0, viewSize_ = 1;
  std::map<std::string, Gradient> gradients_;
  // In painting order: later layers cover earlier ones.
  std::vector<Layer> layers_;
};

}  // namespace

// The picture is written only after a successful parse, so on failure it keeps its old content. At
// the upper limit of 1024 the blending buffer takes 32 MiB.
bool RenderSvg(const std::string& svg, int size, Picture& out, std::string& why) {
  if (size < 1 || size > 1024) return Fail(why, "a size of 1 to 1024 pixels is drawn");
  Document document;
  if (!document.Parse(svg, why)) return false;
  document.Render(size, out);
  return true;
}

// Expects size * size * 4 bytes in the picture's rgba, rows packed without gaps. Returns an empty
// vector when libpng fails.
std::vector<uint8_t> EncodePng(const Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.size);
  image.height = static_cast<png_uint_32>(picture.size);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t bytes = 0;
  // Without a buffer this call only works out how many bytes the PNG needs.
  if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, picture.rgba.data(), 0, nullptr)) {
    return {};
  }
  std::vector<uint8_t> out(bytes);
  if (!png_image_write_to_memory(&image, out.data(), &bytes, 0, picture.rgba.data(), 0, nullptr)) {
    return {};
  }
  // libpng reports the bytes it really wrote, and the vector is cut to that.
  out.resize(bytes);
  return out;
}

}  // namespace pelmora::icon
