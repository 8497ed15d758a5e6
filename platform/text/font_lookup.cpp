/*
 * Lists the fonts matching a fontconfig pattern and sorts them into a fixed order of preference.
 * FindFonts loads a configuration, parses the pattern and asks for four properties per font;
 * ReadCandidate copies these into plain structs, which are then ranked and stripped to their
 * FontFile part. A failure at one of the fontconfig steps returns an empty list, with the smart
 * pointers releasing what was already made.
 */
#include "platform/text/font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <strings.h>
#include <algorithm>
#include <memory>
#include <tuple>

namespace pelmora::text {
namespace {

struct ConfigFree {
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct PatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetFree {
  void operator()(FcObjectSet* o) const { FcObjectSetDestroy(o); }
};
struct FontSetFree {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

// A font with the two flags that rank it; they are dropped once the sort is done.
struct Candidate {
  FontFile file;
  bool preferred = false;
  bool monospaced = false;
};

Candidate ReadCandidate(FcPattern* font, const std::string& preferredFamily) {
  Candidate c;
  FcChar8* path = nullptr;
  // The string belongs to the pattern, so it is copied before the font set is freed.
  if (FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch && path)
    c.file.path = reinterpret_cast<const char*>(path);
  int index = 0;
  if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) c.file.index = index;
  FcChar8* family = nullptr;
  // A font can carry several family names, for instance in different languages. The first is kept
  // for the result, but a match on a later one also marks the font as preferred, ignoring case.
  for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &family) == FcResultMatch; ++n) {
    const char* name = reinterpret_cast<const char*>(family);
    if (n == 0) c.file.family = name;
    if (!preferredFamily.empty() && strcasecmp(name, preferredFamily.c_str()) == 0)
      c.preferred = true;
  }
  // Stays in force when the font states no spacing, so such a font ranks as proportional.
  int spacing = FC_PROPORTIONAL;
  if (FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch)
    c.monospaced = spacing == FC_MONO || spacing == FC_DUAL || spacing == FC_CHARCELL;
  return c;
}

}  // namespace

std::vector<FontFile> FindFonts(const FontQuery& query) {
  // A configuration of our own, so that nothing fontconfig loads outlives the lookup.
  std::unique_ptr<FcConfig, ConfigFree> config(FcInitLoadConfigAndFonts());
  if (!config) return {};
  std::unique_ptr<FcPattern, PatternFree> pattern(
      FcNameParse(reinterpret_cast<const FcChar8*>(query.pattern.c_str())));
  if (!pattern) return {};
  // Only the properties named here come back in the listed patterns; the null ends the argument
  // list.
  std::unique_ptr<FcObjectSet, ObjectSetFree> objects(
      FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_SPACING, nullptr));
  if (!objects) return {};
  std::unique_ptr<FcFontSet, FontSetFree> fonts(
      FcFontList(config.get(), pattern.get(), objects.get()));
  if (!fonts) return {};

  std::vector<Candidate> candidates;
  for (int i = 0; i < fonts->nfont; ++i) {
    Candidate c = ReadCandidate(fonts->fonts[i], query.preferredFamily);
    if (!c.file.path.empty()) candidates.push_back(std::move(c));
  }
  // The flags are negated because false sorts before true: a preferred proportional font gives
  // (false, true) and comes before an unpreferred monospaced one with (true, false). Path and face
  // index settle ties, so fontconfig's own listing order has no influence.
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return std::make_tuple(!a.preferred, !a.monospaced, a.file.path, a.file.index) <
           std::make_tuple(!b.preferred, !b.monospaced, b.file.path, b.file.index);
  });
  std::vector<FontFile> files;
  for (Candidate& c : candidates) files.push_back(std::move(c.file));
  return files;
}

}  // namespace pelmora::text
