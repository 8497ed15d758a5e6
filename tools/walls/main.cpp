// walls OUTDIR [PREVIEWDIR]: paints wall1.bmp .. wall16.bmp into OUTDIR. With PREVIEWDIR it
// also writes each wall as PNG, alone and with blocks drawn over it, for review.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/walls/bitmap.h"
#include "tools/walls/png_preview.h"
#include "tools/walls/wall_designs.h"

namespace {

bool MakeDir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) std::fprintf(stderr, "walls: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
  return !ec;
}

bool Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  if (pelmora::walls::WriteFile(path.string(), bytes)) return true;
  std::fprintf(stderr, "walls: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pelmora::walls;
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: walls OUTDIR [PREVIEWDIR]\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const bool preview = argc == 3;
  if (!MakeDir(out) || (preview && !MakeDir(argv[2]))) return 1;
  std::vector<Picture> walls;
  std::vector<Picture> fields;
  int n = 0;
  for (const WallDesign& design : WallDesigns()) {
    ++n;
    Picture picture = Quantise(design.paint());
    MakeCornerKeyUnique(picture);
    const std::string name = "wall" + std::to_string(n);
    if (!Write(out / (name + ".bmp"), EncodeBmp(picture))) return 1;
    if (preview) {
      const std::filesystem::path dir = argv[2];
      if (!Write(dir / (name + ".png"), EncodePng(picture)) ||
          !Write(dir / (name + "-field.png"), EncodePng(FieldMockup(picture)))) {
        return 1;
      }
      walls.push_back(picture);
      fields.push_back(FieldMockup(picture));
    }
  }
  if (preview) {
    const std::filesystem::path dir = argv[2];
    if (!Write(dir / "walls.png", EncodePng(ContactSheet(walls, 4))) ||
        !Write(dir / "fields.png", EncodePng(ContactSheet(fields, 4)))) {
      return 1;
    }
  }
  return 0;
}
