// walls OUTDIR [PREVIEWDIR]: paints wall1.bmp .. wall16.bmp into OUTDIR. With PREVIEWDIR it
// also writes each wall as PNG, alone and with blocks drawn over it, for review.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tools/common/file_io.h"
#include "tools/common/picture_files.h"
#include "tools/walls/bitmap.h"
#include "tools/walls/review_pictures.h"
#include "tools/walls/wall_designs.h"

namespace {

using namespace pelmora::walls;
using pelmora::tools::EncodeBmp;
using pelmora::tools::EncodePng;
using pelmora::tools::WriteFileAtomically;

// A null `preview` limits the run to the BMP files. Otherwise each wall and its mock-up are also
// kept in `walls` and `fields`, because the contact sheets can only be laid out once all pictures
// exist. File numbers follow the order of WallDesigns(), so reordering that list renames the
// output.
void Paint(const std::filesystem::path& out, const std::filesystem::path* preview) {
  std::filesystem::create_directories(out);
  if (preview) std::filesystem::create_directories(*preview);
  std::vector<Picture> walls;
  std::vector<Picture> fields;
  int n = 0;
  for (const WallDesign& design : WallDesigns()) {
    ++n;
    Picture picture = Quantise(design.paint());
    // Runs before any encoding, so the BMP, the PNG and the mock-up all start from the same
    // pixels.
    MakeCornerKeyUnique(picture);
    const std::string name = "wall" + std::to_string(n);
    WriteFileAtomically(out / (name + ".bmp"), EncodeBmp(picture));
    if (preview) {
      Picture field = FieldMockup(picture);
      WriteFileAtomically(*preview / (name + ".png"), EncodePng(picture));
      WriteFileAtomically(*preview / (name + "-field.png"), EncodePng(field));
      // The moves come last because `picture` and `field` are still being encoded above.
      walls.push_back(std::move(picture));
      fields.push_back(std::move(field));
    }
  }
  if (preview) {
    WriteFileAtomically(*preview / "walls.png", EncodePng(ContactSheet(walls, 4)));
    WriteFileAtomically(*preview / "fields.png", EncodePng(ContactSheet(fields, 4)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: walls OUTDIR [PREVIEWDIR]\n");
    return 2;
  }
  // Lives in main so that the pointer handed to Paint stays valid for the whole call.
  const std::filesystem::path preview = argc == 3 ? argv[2] : "";
  try {
    Paint(argv[1], argc == 3 ? &preview : nullptr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "walls: %s\n", e.what());
    return 1;
  }
  return 0;
}
