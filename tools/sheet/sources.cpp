/*
 * Turns the text sources of the sheet into named look values and glyph pictures. The look file has
 * to be parsed first, because glyph parsing resolves colour and ramp names at once and stores the
 * results in the glyphs. Both parsers split the text into numbered lines, skip blanks and
 * comments, and act on the first word of a line. The first error ends parsing with a SourceError,
 * so a caller never gets a half-filled result.
 */
#include "tools/sheet/sources.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace pelmora::sheet {

namespace {

// Source files are small; anything bigger is not one of ours.
constexpr size_t kMaxSourceBytes = 1 << 20;
constexpr int kMaxCell = 256;

struct Line {
  int number;
  std::string text;
};

// Trailing blanks and carriage returns are cut, so files with Windows line ends parse alike.
// Leading blanks stay. Empty lines are kept too, which lets the row loop of a glyph notice a gap
// in its picture.
std::vector<Line> SplitLines(const std::string& text) {
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string s;
  int n = 0;
  while (std::getline(in, s)) {
    ++n;
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    lines.push_back({n, s});
  }
  return lines;
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> w;
  std::istringstream in(s);
  std::string t;
  while (in >> t) w.push_back(t);
  return w;
}

// A ';' outside quotes starts a comment that runs to the end of the line.
std::string StripComment(const std::string& s) {
  // Every quote flips the state, so a ';' inside a text survives: text hint "a;b" ; note becomes
  // text hint "a;b". After an unclosed quote no comment is recognised.
  bool quoted = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '"') quoted = !quoted;
    if (s[i] == ';' && !quoted) {
      std::string t = s.substr(0, i);
      while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
      return t;
    }
  }
  return s;
}

bool IsSkipped(const std::string& s) {
  size_t i = s.find_first_not_of(" \t");
  return i == std::string::npos || s[i] == ';';
}

// Being noreturn, it lets callers use the checked value straight after the test, with no else
// branch.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw SourceError(where + ": " + what);
}

// The whole string must be used up by stol: for "12px" it stops after 2 of 4 characters and the
// value is refused. Text without digits and numbers too big for a long both throw inside stol and
// end in the same message. The empty string needs its own test, because there 0 characters used
// equals the size.
int ParseInt(const std::string& s, const std::string& where, int lo, int hi) {
  size_t used = 0;
  long v = 0;
  try {
    v = std::stol(s, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != s.size() || s.empty()) Fail(where, "'" + s + "' is not a whole number");
  // The range is tested while the value is still a long, so the cast below cannot change it.
  if (v < lo || v > hi)
    Fail(where, s + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
  return static_cast<int>(v);
}

// Empty pieces are kept, so "1,,3" has three parts and fails on the middle one as a number.
// Callers pass a single word, so a colour cannot have blanks after its commas.
Rgb ParseRgb(const std::string& s, const std::string& where) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : s) {
    if (c == ',') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last part has no comma behind it, so it is added here.
  parts.push_back(cur);
  if (parts.size() != 3) Fail(where, "'" + s + "' is not a colour R,G,B");
  return {static_cast<uint8_t>(ParseInt(parts[0], where, 0, 255)),
          static_cast<uint8_t>(ParseInt(parts[1], where, 0, 255)),
          static_cast<uint8_t>(ParseInt(parts[2], where, 0, 255))};
}

std::string Where(const std::string& file, int line) {
  return file + ":" + std::to_string(line);
}

}  // namespace

// Binary mode leaves the bytes as they are; SplitLines deals with the line ends.
std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SourceError(path + ": cannot be opened");
  std::string data;
  char buf[4096];
  // The last block is usually short, which makes read fail although bytes arrived. The gcount test
  // still takes them in, and the next round gets 0 and ends the loop.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    data.append(buf, static_cast<size_t>(in.gcount()));
    if (data.size() > kMaxSourceBytes) throw SourceError(path + ": too big for a sheet source");
  }
  return data;
}

// Spreads the colours evenly over n positions. With 3 colours and n = 8, position 5 gives p = 5 *
// 2 / 7 = 1.43, a mix of colours 1 and 2 with weight 0.43. The early return for n <= 1 also avoids
// dividing by zero, and an empty ramp gives a default colour.
Rgb RampAt(const std::vector<Rgb>& ramp, int i, int n) {
  if (ramp.empty()) return {};
  if (ramp.size() == 1 || n <= 1) return ramp.front();
  double p = static_cast<double>(i) * (ramp.size() - 1) / (n - 1);
  if (p <= 0) return ramp.front();
  // Must come before the mix: it keeps k + 1 inside the ramp and holds positions past the end at
  // the last colour.
  if (p >= ramp.size() - 1) return ramp.back();
  size_t k = static_cast<size_t>(std::floor(p));
  return Mix(ramp[k], ramp[k + 1], p - k);
}

// ---- look file ----

Look Look::Parse(const std::string& text, const std::string& fileName) {
  Look look;
  look.file_ = fileName;
  for (Line line : SplitLines(text)) {
    line.text = StripComment(line.text);
    if (IsSkipped(line.text)) continue;
    const std::string where = Where(fileName, line.number);
    std::vector<std::string> w = Words(line.text);
    const std::string& kind = w[0];
    // Checked once for all directives, so the branches below may read w[1] and w[2].
    if (w.size() < 3) Fail(where, "'" + kind + "' needs a name and a value");
    const std::string& name = w[1];
    if (kind == "colour") {
      if (w.size() != 3) Fail(where, "colour takes one R,G,B value");
      // A repeated name replaces the earlier value. Each directive has its own map, so a colour
      // and a ramp may share a name.
      look.colours_[name] = ParseRgb(w[2], where);
    } else if (kind == "ramp") {
      std::vector<Rgb> ramp;
      for (size_t i = 2; i < w.size(); ++i) ramp.push_back(ParseRgb(w[i], where));
      if (ramp.size() < 2) Fail(where, "a ramp needs two colours or more");
      look.ramps_[name] = ramp;
    } else if (kind == "text") {
      // Cut from the line and not from the words, so runs of blanks inside the text survive. The
      // first and last quote are the limits, so quotes between them belong to the text.
      size_t open = line.text.find('"');
      size_t close = line.text.rfind('"');
      if (open == std::string::npos || close == open) Fail(where, "text needs \"quotes\"");
      look.texts_[name] = line.text.substr(open + 1, close - open - 1);
    } else if (kind == "number") {
      if (w.size() != 3) Fail(where, "number takes one value");
      // Only a coarse limit; the real range is given by whoever asks through Look::Number.
      look.numbers_[name] = ParseInt(w[2], where, -1000000, 1000000);
    } else {
      Fail(where, "unknown directive '" + kind + "'");
    }
  }
  return look;
}

Look Look::Load(const std::string& path) {
  return Parse(ReadTextFile(path), path);
}

Rgb Look::Colour(const std::string& name) const {
  auto it = colours_.find(name);
  if (it == colours_.end()) throw SourceError(file_ + ": no colour '" + name + "'");
  return it->second;
}

// The reference points into this Look and is good only as long as it lives.
const std::vector<Rgb>& Look::Ramp(const std::string& name) const {
  auto it = ramps_.find(name);
  if (it == ramps_.end()) throw SourceError(file_ + ": no ramp '" + name + "'");
  return it->second;
}

const std::string& Look::Text(const std::string& name) const {
  auto it = texts_.find(name);
  if (it == texts_.end()) throw SourceError(file_ + ": no text '" + name + "'");
  return it->second;
}

int Look::Number(const std::string& name, int lo, int hi) const {
  auto it = numbers_.find(name);
  if (it == numbers_.end()) throw SourceError(file_ + ": no number '" + name + "'");
  if (it->second < lo || it->second > hi)
    throw SourceError(file_ + ": number '" + name + "' is " + std::to_string(it->second) +
                      ", it must lie in " + std::to_string(lo) + ".." + std::to_string(hi));
  return it->second;
}

// ---- glyph files ----

bool Glyph::Ink(int x, int y) const {
  // Points outside the glyph count as clear, so callers may probe beyond the edges. The rows can
  // be indexed directly because GlyphSet::Parse accepts only complete ones.
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  auto it = legend.find(rows[y][x]);
  return it != legend.end() && it->second.kind != Paint::Kind::Clear;
}

Rgb Glyph::ColourAt(int x, int y) const {
  if (!Ink(x, y)) return {};
  const Paint& p = legend.at(rows[y][x]);
  // The ramp runs down the glyph: row 0 has its first colour and the bottom row its last.
  return p.kind == Paint::Kind::Solid ? p.colour : RampAt(p.ramp, y, height);
}

GlyphSet GlyphSet::Parse(const std::string& text, const std::string& fileName, const Look& look) {
  GlyphSet set;
  set.file_ = fileName;
  std::vector<Line> lines = SplitLines(text);
  // These settings hold from their directive until changed. Each glyph copies them, so a later
  // legend or shadow line affects only the glyphs after it. A width of 0 means that no cell line
  // has come yet.
  int cellW = 0, cellH = 0;
  std::map<char, Paint> legend;
  std::optional<Rgb> shadow;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (IsSkipped(line.text)) continue;
    const std::string where = Where(fileName, line.number);
    std::vector<std::string> w = Words(line.text);
    const std::string& kind = w[0];
    try {
      if (kind == "cell") {
        if (w.size() != 3) Fail(where, "cell takes a width and a height");
        cellW = ParseInt(w[1], where, 1, kMaxCell);
        cellH = ParseInt(w[2], where, 1, kMaxCell);
      } else if (kind == "legend") {
        // The character is one byte, and never a blank, since Words splits there.
        if (w.size() < 3 || w[1].size() != 1) Fail(where, "legend takes one character and a paint");
        Paint p;
        const std::string& how = w[2];
        if (how == "clear" && w.size() == 3) {
          p.kind = Paint::Kind::Clear;
        } else if (how == "colour" && w.size() == 4) {
          p.kind = Paint::Kind::Solid;
          p.colour = look.Colour(w[3]);
        } else if (how == "rgb" && w.size() == 4) {
          p.kind = Paint::Kind::Solid;
          p.colour = ParseRgb(w[3], where);
        } else if (how == "ramp" && w.size() == 4) {
          p.kind = Paint::Kind::Ramp;
          p.ramp = look.Ramp(w[3]);
        } else {
          Fail(where, "legend paint must be: clear, colour NAME, ramp NAME or rgb R,G,B");
        }
        legend[w[1][0]] = p;
      } else if (kind == "shadow") {
        if (w.size() != 2) Fail(where, "shadow takes a colour name or none");
        if (w[1] == "none")
          shadow.reset();
        else
          shadow = look.Colour(w[1]);
      } else if (kind == "glyph") {
        if (w.size() < 2) Fail(where, "glyph needs an id");
        if (cellW == 0) Fail(where, "glyph before any 'cell' line");
        if (set.Find(w[1])) Fail(where, "glyph '" + w[1] + "' is given twice");
        Glyph g;
        g.id = w[1];
        g.width = cellW;
        g.height = cellH;
        g.legend = legend;
        g.shadow = shadow;
        g.where = where;
        // Takes the rows from the same index as the outer loop and leaves i on the last one. A
        // header at index 10 with 8 rows uses 11 to 18, and the outer loop goes on at 19. Rows
        // skip the comment test, so one starting with ';' is picture data.
        for (int r = 0; r < cellH; ++r) {
          ++i;
          if (i >= lines.size())
            Fail(where, "glyph '" + g.id + "' ends after " + std::to_string(r) + " of " +
                            std::to_string(cellH) + " rows");
          const Line& row = lines[i];
          const std::string rowWhere = Where(fileName, row.number);
          if (static_cast<int>(row.text.size()) != cellW)
            Fail(rowWhere, "row of glyph '" + g.id + "' has " + std::to_string(row.text.size()) +
                               " characters, the cell is " + std::to_string(cellW) + " wide");
          for (char c : row.text)
            if (!legend.count(c))
              Fail(rowWhere, std::string("character '") + c + "' is not in the legend");
          g.rows.push_back(row.text);
        }
        set.glyphs_.push_back(std::move(g));
      } else {
        Fail(where, "unknown directive '" + kind + "'");
      }
    } catch (const SourceError& e) {
      // Look-ups in the look file do not know where they were asked from.
      std::string msg = e.what();
      // A message that already starts with this file's name passes unchanged. One from the look
      // file gets the glyph file and line put in front, so it names both places.
      if (msg.rfind(fileName + ":", 0) == 0) throw;
      throw SourceError(where + ": " + msg);
    }
  }
  return set;
}

GlyphSet GlyphSet::Load(const std::string& path, const Look& look) {
  return Parse(ReadTextFile(path), path, look);
}

// The pointer leads into the set's own vector, so it must not outlive the set.
const Glyph* GlyphSet::Find(const std::string& id) const {
  for (const Glyph& g : glyphs_)
    if (g.id == id) return &g;
  return nullptr;
}

// A wrong size is reported at the glyph's header line, while a missing glyph can only be reported
// by file.
const Glyph& GlyphSet::Get(const std::string& id, int width, int height) const {
  const Glyph* g = Find(id);
  if (!g) throw SourceError(file_ + ": glyph '" + id + "' is missing");
  if (g->width != width || g->height != height)
    throw SourceError(g->where + ": glyph '" + id + "' is " + std::to_string(g->width) + "x" +
                      std::to_string(g->height) + ", it must be " + std::to_string(width) + "x" +
                      std::to_string(height));
  return *g;
}

}  // namespace pelmora::sheet
