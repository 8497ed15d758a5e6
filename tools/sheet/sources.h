// The hand-made sources of the sheet in data/sheet/: text pictures ("glyph" files) and the
// look file with named colours, colour ramps, texts and numbers.
//
// Glyph file, one directive a line (';' starts a comment line):
//   cell W H                      size of the glyphs that follow
//   legend C clear                character C leaves the pixel black (transparent)
//   legend C colour NAME          ... paints a colour of the look file
//   legend C ramp NAME            ... paints a ramp of the look file, sampled by glyph row
//   legend C rgb R,G,B            ... paints that colour
//   shadow NAME | none            glyphs that follow get a drop shadow one pixel lower right
//   glyph ID [words]              followed by H rows of exactly W legend characters
// Look file:
//   colour NAME R,G,B
//   ramp NAME R,G,B R,G,B ...     two or more colours, evenly spread
//   text NAME "words"
//   number NAME N
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/sheet/image.h"

namespace pelmora::sheet {

// A damaged or incomplete source: the message names the file and line.
class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A ramp of colours sampled at position i of n (0 = first colour, n - 1 = last).
Rgb RampAt(const std::vector<Rgb>& ramp, int i, int n);

class Look {
 public:
  static Look Parse(const std::string& text, const std::string& fileName);
  static Look Load(const std::string& path);

  Rgb Colour(const std::string& name) const;
  const std::vector<Rgb>& Ramp(const std::string& name) const;
  const std::string& Text(const std::string& name) const;
  // Throws SourceError when the number is missing or outside lo..hi.
  int Number(const std::string& name, int lo, int hi) const;

 private:
  std::string file_;
  std::map<std::string, Rgb> colours_;
  std::map<std::string, std::vector<Rgb>> ramps_;
  std::map<std::string, std::string> texts_;
  std::map<std::string, int> numbers_;
};

struct Paint {
  enum class Kind { Clear, Solid, Ramp };
  Kind kind = Kind::Clear;
  Rgb colour;
  std::vector<Rgb> ramp;
};

struct Glyph {
  std::string id;
  int width = 0;
  int height = 0;
  std::vector<std::string> rows;
  std::map<char, Paint> legend;
  std::optional<Rgb> shadow;
  std::string where;  // "file:line" of its header, for messages

  bool Ink(int x, int y) const;
  // The colour the glyph paints at (x, y); black where it is clear.
  Rgb ColourAt(int x, int y) const;
};

class GlyphSet {
 public:
  // Legend colours and ramps are looked up in `look` while parsing.
  static GlyphSet Parse(const std::string& text, const std::string& fileName, const Look& look);
  static GlyphSet Load(const std::string& path, const Look& look);

  const Glyph* Find(const std::string& id) const;
  // Throws SourceError naming the file when the glyph is missing or not w x h.
  const Glyph& Get(const std::string& id, int width, int height) const;

 private:
  std::string file_;
  std::vector<Glyph> glyphs_;
};

std::string ReadTextFile(const std::string& path);

}  // namespace pelmora::sheet
