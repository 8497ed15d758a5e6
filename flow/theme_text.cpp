/*
 * Converts a theme between its text form and a Theme in memory, in both directions through one
 * table of cell characters. Reading is a single pass: Parse cuts the text into lines, Line sends
 * each one to Name, StageHeader or Row, and the stage count together with rows_ tells which of
 * them may come next. The first error throws a ThemeError and no partial theme is returned.
 * Writing numbers the stages by position, the order the parser insists on.
 */
#include "flow/theme_text.h"

#include <cstring>

namespace pelmora::themes {
namespace {

constexpr char kCellChars[] = ".abcDEFG@*#";  // index = block kind
// The size counts the terminating NUL, so kinds 0..10 need 12 bytes. Adding a kind without its
// character stops the build.
static_assert(sizeof kCellChars == kMaxBlockKind + 2);

// Each line starts with ';', so the parser skips the legend when a written theme is read back.
constexpr char kLegend[] =
    "; Cells:  .  empty\n"
    ";         a b c  1 hit (red ball, three balls, wide bar)\n"
    ";         D E    2 hits (guide, seven balls)\n"
    ";         F      3 hits (shot)\n"
    ";         G      4 hits (double gauge)\n"
    ";         @ big bomb   * small bomb   # hard block (5 hits)\n";

// Counting '\r' as blank lets files with CR LF line ends parse like those with LF alone.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string TrimRight(const std::string& s) {
  size_t end = s.size();
  while (end > 0 && IsBlank(s[end - 1])) --end;
  return s.substr(0, end);
}

std::string TrimLeft(const std::string& s) {
  size_t begin = 0;
  while (begin < s.size() && IsBlank(s[begin])) ++begin;
  return s.substr(begin);
}

bool StartsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// A line quoted in an error, cut so the message stays one readable line.
std::string Shown(const std::string& line) {
  return "'" + (line.size() > 40 ? line.substr(0, 40) + "..." : line) + "'";
}

// Good for one Parse call: the line number, flags and theme build up in the members and are not
// reset.
class Parser {
 public:
  explicit Parser(const std::string& fileName) : fileName_(fileName) {}

  Theme Parse(const std::string& text) {
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      // "a\n" is one line, not two: after the line feed, start equals the size and the loop ends
      // here. Without this, a final line feed would yield an extra empty line.
      if (end == text.size() && start == end) break;  // nothing after the last line feed
      ++lineNo_;
      Line(TrimRight(text.substr(start, end - start)));
      start = end + 1;
    }
    // End of text is checked separately, because a missing row is otherwise noticed only when
    // another line arrives.
    if (InUnfinishedStage()) {
      Fail("stage " + std::to_string(theme_.stages.size()) + " ends after " +
           std::to_string(rows_) + " rows; a stage has 16 rows of 12 cells");
    }
    if (!haveTitle_) FailFile("no 'title:' line");
    if (!haveAuthor_) FailFile("no 'author:' line");
    if (theme_.stages.empty()) FailFile("no stage; a theme has 1 to 16 stages");
    return theme_;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw ThemeError(fileName_ + ":" + std::to_string(lineNo_) + ": " + what);
  }
  [[noreturn]] void FailFile(const std::string& what) const {
    throw ThemeError(fileName_ + ": " + what);
  }

  // True from a stage header until its 16th row. Before the first header rows_ is 0 too, so the
  // test for an empty stage list is needed.
  bool InUnfinishedStage() const { return !theme_.stages.empty() && rows_ < kRows; }

  void Line(const std::string& line) {
    std::string content = TrimLeft(line);
    // Comes before the stage test, so comment lines may stand between rows without counting as
    // rows.
    if (StartsWith(content, ";")) return;
    if (InUnfinishedStage()) {
      // Passes the line with its leading blanks, since an indent would shift the columns; Row then
      // refuses it instead of quietly accepting it.
      Row(line);
      return;
    }
    // Blank lines are skipped only outside a stage; inside one, Row reports them as missing rows.
    if (content.empty()) return;
    if (StartsWith(content, "title:")) {
      Name(content.substr(6), "title", haveTitle_, theme_.title);
    } else if (StartsWith(content, "author:")) {
      Name(content.substr(7), "author", haveAuthor_, theme_.author);
    } else if (content == "stage" || StartsWith(content, "stage ") ||
               StartsWith(content, "stage\t")) {
      StageHeader(content.substr(5));
    } else if (!theme_.stages.empty()) {
      Fail("stage " + std::to_string(theme_.stages.size()) +
           " already has its 16 rows; expected the next 'stage N' line, found " + Shown(content));
    } else {
      Fail("expected 'title:', 'author:' or 'stage 1', found " + Shown(content));
    }
  }

  void Name(const std::string& rest, const char* what, bool& seen, std::string& into) {
    if (seen) Fail(std::string("a second '") + what + ":' line");
    if (!theme_.stages.empty()) Fail(std::string("'") + what + ":' must come before the stages");
    std::string value = TrimLeft(rest);
    // A non-empty result is the reason for refusal and completes the error sentence; an empty one
    // accepts the name.
    if (std::string why = CheckName(value); !why.empty()) {
      Fail(std::string("the ") + what + " " + why);
    }
    seen = true;
    into = value;
  }

  void StageHeader(const std::string& rest) {
    std::string text = TrimLeft(rest);
    size_t digits = 0;
    // At most three digits are taken, so std::stoi cannot overflow. In "stage 1234" the leftover
    // "4" is not a colon, and the line is refused.
    while (digits < text.size() && digits < 3 && text[digits] >= '0' && text[digits] <= '9') {
      ++digits;
    }
    std::string after = TrimLeft(text.substr(digits));
    if (digits == 0 || (!after.empty() && after[0] != ':')) {
      Fail("a stage begins with 'stage N' or 'stage N: name', found " + Shown("stage" + rest));
    }
    int number = std::stoi(text.substr(0, digits));
    int expected = static_cast<int>(theme_.stages.size()) + 1;
    // Tested before the number, so a 17th stage is told of the limit even when it is numbered
    // correctly.
    if (expected > kMaxStages) Fail("a theme has at most 16 stages; this is stage " + text);
    if (number != expected) {
      Fail("expected stage " + std::to_string(expected) + ", found stage " +
           std::to_string(number) + " (stages are numbered 1, 2, 3 ... in order)");
    }
    Stage stage;
    if (!after.empty()) stage.name = TrimLeft(after.substr(1));
    theme_.stages.push_back(stage);
    // Reopens row reading: from here Line hands everything but comments to Row until 16 rows are
    // in.
    rows_ = 0;
  }

  void Row(const std::string& line) {
    // Without a ';', find gives npos and substr keeps the whole line. Blanks before a trailing
    // comment are trimmed so they don't count as cells.
    std::string cells = TrimRight(line.substr(0, line.find(';')));
    const std::string where =
        "stage " + std::to_string(theme_.stages.size()) + ", row " + std::to_string(rows_ + 1);
    // Tested before the width, so a stage cut short is reported as such and not as a row of the
    // wrong length.
    if (cells.empty() || StartsWith(cells, "stage")) {
      Fail("stage " + std::to_string(theme_.stages.size()) + " has only " + std::to_string(rows_) +
           " rows; a stage has 16 rows of 12 cells");
    }
    if (cells.size() != static_cast<size_t>(kColumns)) {
      Fail(where + " has " + std::to_string(cells.size()) + " cells; a row has 12");
    }
    Stage& stage = theme_.stages.back();
    for (int x = 0; x < kColumns; ++x) {
      std::optional<uint8_t> kind = CellKind(cells[x]);
      if (!kind) {
        Fail(where + ", column " + std::to_string(x + 1) + ": '" + std::string(1, cells[x]) +
             "' is no cell; use one of " + kCellChars);
      }
      stage.cells[rows_][x] = *kind;
    }
    // Counted only once all 12 cells are stored; the 16th row makes InUnfinishedStage false.
    ++rows_;
  }

  std::string fileName_;
  int lineNo_ = 0;
  Theme theme_;
  bool haveTitle_ = false;
  bool haveAuthor_ = false;
  int rows_ = 0;  // rows read of the current stage
};

}  // namespace

char CellChar(uint8_t kind) {
  return kind <= kMaxBlockKind ? kCellChars[kind] : '?';
}

std::optional<uint8_t> CellKind(char c) {
  // strchr also finds the terminating NUL, which would turn '\0' into kind 11.
  if (c == '\0') return std::nullopt;
  const char* at = std::strchr(kCellChars, c);
  if (!at) return std::nullopt;
  return static_cast<uint8_t>(at - kCellChars);
}

Theme ParseThemeText(const std::string& text, const std::string& fileName) {
  return Parser(fileName).Parse(text);
}

std::string FormatThemeText(const Theme& theme) {
  std::string text = "; A Pelmora theme: a title, an author, then up to 16 stages of 16 rows\n";
  text += "; of 12 cells each.\n";
  text += kLegend;
  text += "title: " + theme.title + "\n";
  text += "author: " + theme.author + "\n";
  for (size_t s = 0; s < theme.stages.size(); ++s) {
    const Stage& stage = theme.stages[s];
    // The blank line is harmless here because the previous stage already has its rows; between two
    // rows it would make the text unreadable to the parser.
    text += "\nstage " + std::to_string(s + 1);
    if (!stage.name.empty()) text += ": " + stage.name;
    text += "\n";
    for (const auto& row : stage.cells) {
      for (uint8_t kind : row) text += CellChar(kind);
      text += "\n";
    }
  }
  return text;
}

}  // namespace pelmora::themes
