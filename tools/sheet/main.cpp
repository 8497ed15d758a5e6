// sheet: composes the game's sprite sheet from data/sheet/ and writes it as a 24-bit BMP.
//
//   sheet --data DIR --out pelmoranf.bmp [--review sheet-x4.png] [--mock screens.png]
//         [--tiles tiles.png]
//
// For looking at: --review writes the sheet enlarged four times; --mock a title screen and
// a game screen put together from the sheet the way the game draws them; --tiles the
// repeated pictures tiled, to look for seams.
#include <cstdio>
#include <exception>
#include <string>

#include "tools/common/file_io.h"
#include "tools/sheet/compose.h"
#include "tools/sheet/mock_screen.h"
#include "tools/sheet/picture_files.h"

using namespace pelmora::sheet;

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: sheet --data DIR --out SHEET.bmp [--review PICTURE.png] "
               "[--mock PICTURE.png] [--tiles PICTURE.png]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data, out, review, mock, tiles;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    if (arg == "--data")
      data = argv[++i];
    else if (arg == "--out")
      out = argv[++i];
    else if (arg == "--review")
      review = argv[++i];
    else if (arg == "--mock")
      mock = argv[++i];
    else if (arg == "--tiles")
      tiles = argv[++i];
    else
      return Usage();
  }
  if (data.empty() || out.empty()) return Usage();

  try {
    const SheetSources sources = LoadSources(data);
    const Image sheet = ComposeSheet(sources);
    using pelmora::tools::WriteFileAtomically;
    WriteFileAtomically(out, EncodeBmp(sheet));
    if (!review.empty()) WriteFileAtomically(review, EncodePng(sheet.Enlarged(4)));
    if (!mock.empty()) WriteFileAtomically(mock, EncodePng(MockScreens(sheet).Enlarged(2)));
    if (!tiles.empty()) WriteFileAtomically(tiles, EncodePng(TilingReview(sheet).Enlarged(2)));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sheet: %s\n", e.what());
    return 1;
  }
  return 0;
}
