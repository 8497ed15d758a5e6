// Damaged or incomplete sources stop the tool with the file and line of the fault.
#include <gtest/gtest.h>

#include <string>

#include "tools/sheet/compose.h"
#include "tools/sheet/sources.h"

namespace pelmora::sheet {
namespace {

// One damaged text with the start and a fragment of the message it must produce, so the rest of
// the wording may change freely.
struct BadSource {
  const char* text;
  const char* where;  // file:line the message must name
  const char* what;   // and a phrase of it
};

// Takes the parser as a callable so that glyph and look files share one check. Only SourceError is
// caught: any other exception leaves this function and fails the test.
template <typename ParseFn>
void ExpectRejected(const BadSource& c, ParseFn parse) {
  try {
    parse(c.text);
    ADD_FAILURE() << "accepted: " << c.text;
  } catch (const SourceError& e) {
    const std::string msg = e.what();
    // rfind starting at position 0 can match only at the very beginning, so the place must open
    // the message and not merely occur in it.
    EXPECT_EQ(msg.rfind(std::string(c.where) + ": ", 0), 0u) << msg;
    EXPECT_NE(msg.find(c.what), std::string::npos) << msg;
  }
}

TEST(SheetSources, DamagedGlyphFilesNameTheirLine) {
  const Look look = Look::Parse("colour ink 255,255,255\n", "look.txt");
  const BadSource cases[] = {
      {"cell 3 2\nlegend . clear\nglyph a\n...\n..\n", "g.txt:5", "has 2 characters"},
      {"cell 2 1\nlegend . clear\nglyph a\n.x\n", "g.txt:4", "'x' is not in the legend"},
      {"cell 2 3\nlegend . clear\nglyph a\n..\n", "g.txt:3", "ends after 1 of 3 rows"},
      {"legend . clear\nglyph a\n", "g.txt:2", "before any 'cell'"},
      {"cell 1 1\nlegend . clear\nglyph a\n.\nglyph a\n.\n", "g.txt:5", "given twice"},
      {"legend # colour missing\n", "g.txt:1", "no colour 'missing'"},
      {"legend # rgb 300,0,0\n", "g.txt:1", "outside 0..255"},
      {"legend ## colour ink\n", "g.txt:1", "one character"},
      {"cell 100000 2\n", "g.txt:1", "outside 1..256"},
      {"cell 8x 8\n", "g.txt:1", "not a whole number"},
      {"\n; fine so far\ndraw x\n", "g.txt:3", "unknown directive 'draw'"},
  };
  for (const BadSource& c : cases)
    ExpectRejected(c, [&](const std::string& t) { GlyphSet::Parse(t, "g.txt", look); });
}

TEST(SheetSources, DamagedLookFilesNameTheirLine) {
  const BadSource cases[] = {
      {"colour a 1,2\n", "l.txt:1", "not a colour R,G,B"},
      {"colour a 1,2,3,4\n", "l.txt:1", "not a colour R,G,B"},
      {"ramp r 1,2,3\n", "l.txt:1", "a ramp needs two colours"},
      {"text t no quotes\n", "l.txt:1", "quotes"},
      {"number n many\n", "l.txt:1", "not a whole number"},
      {"colour a\n", "l.txt:1", "needs a name and a value"},
      {"shade a 1,2,3\n", "l.txt:1", "unknown directive 'shade'"},
  };
  for (const BadSource& c : cases)
    ExpectRejected(c, [](const std::string& t) { Look::Parse(t, "l.txt"); });
}

TEST(SheetSources, CommentsAndQuotedSemicolonsAreKept) {
  // A semicolon outside quotes starts a comment; inside quotes it belongs to the text.
  const Look look = Look::Parse("colour a 1,2,3 ; red-ish\ntext t \"a; b\" ; note\n", "l.txt");
  EXPECT_EQ(look.Colour("a"), (Rgb{1, 2, 3}));
  EXPECT_EQ(look.Text("t"), "a; b");
}

TEST(SheetSources, MissingFilesAreNamed) {
  try {
    LoadSources("no-such-folder");
    ADD_FAILURE();
  } catch (const SourceError& e) {
    // No line number here, since nothing was read from the file.
    EXPECT_STREQ(e.what(), "no-such-folder/look.txt: cannot be opened");
  }
}

// A font made in the test: blank glyphs for the given codes, one of them maybe misshapen.
std::string Font(int skip, int shortCode) {
  std::string text = "legend . clear\n";
  for (int code = 32; code < 128; ++code) {
    // Passing -1 for either argument switches that fault off, because no code from 32 to 127
    // equals it.
    if (code == skip) continue;
    const int h = code == shortCode ? 7 : 8;
    // The cell size is given anew before every glyph, so a single glyph can be 8x7 while its
    // neighbours stay 8x8.
    text += "cell 8 " + std::to_string(h) + "\nglyph " + std::to_string(code) + "\n";
    for (int r = 0; r < h; ++r) text += "........\n";
  }
  return text;
}

TEST(SheetSources, ComposingNeedsEveryGlyphAtItsSize) {
  // Starts from the real data, so that the font put in below is the only thing changed.
  SheetSources s = LoadSources(PELMORA_SHEET_DATA_DIR);
  struct {
    std::string font;
    std::string what;
  } cases[] = {
      {Font(65, -1), "font.txt: glyph '65' is missing"},
      {Font(-1, 90), "glyph '90' is 8x7, it must be 8x8"},
  };
  for (const auto& c : cases) {
    // Stands outside the try block on purpose: both fonts must parse, and only composing may
    // reject them.
    s.font = GlyphSet::Parse(c.font, "font.txt", s.look);
    try {
      ComposeSheet(s);
      ADD_FAILURE() << c.what;
    } catch (const SourceError& e) {
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
}

TEST(SheetSources, NumbersOutsideTheirRangeAreRejected) {
  SheetSources s = LoadSources(PELMORA_SHEET_DATA_DIR);
  const std::string look = ReadTextFile(std::string(PELMORA_SHEET_DATA_DIR) + "/look.txt");
  // The leading newline keeps the added line separate even if the file ends without one. Parsing
  // must accept the number; its range is checked when the sheet is composed.
  s.look = Look::Parse(look + "\nnumber logo.bricks.w 100000\n", "look.txt");
  try {
    ComposeSheet(s);
    ADD_FAILURE();
  } catch (const SourceError& e) {
    EXPECT_STREQ(e.what(), "look.txt: number 'logo.bricks.w' is 100000, it must lie in 3..96");
  }
}

}  // namespace
}  // namespace pelmora::sheet
