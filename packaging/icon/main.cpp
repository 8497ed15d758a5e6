// svg_icon IN.svg SIZE OUT.png: the icon drawn at SIZE x SIZE pixels, for the build.
// svg_icon IN.svg SIZE OUT.cpp: the same pixels as a C++ source of the program (its window's
// icon), defining what shell/program/window_icon.h declares.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "packaging/icon/svg_icon.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: svg_icon IN.svg SIZE OUT.png\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "svg_icon: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string svg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  char* end = nullptr;
  const long size = std::strtol(argv[2], &end, 10);
  pelmora::icon::Picture picture;
  std::string why;
  if (*end != '\0' || size < 1 || size > 1024) {
    std::fprintf(stderr, "svg_icon: the size is 1 to 1024 pixels, not %s\n", argv[2]);
    return 1;
  }
  if (!pelmora::icon::RenderSvg(svg, static_cast<int>(size), picture, why)) {
    std::fprintf(stderr, "svg_icon: %s: %s\n", argv[1], why.c_str());
    return 1;
  }
  const std::string outName = argv[3];
  const bool asSource = outName.size() > 4 && outName.compare(outName.size() - 4, 4, ".cpp") == 0;
  std::vector<uint8_t> png;
  if (asSource) {
    std::string text =
        "// Made by svg_icon from the game's icon at build time.\n"
        "#include \"shell/program/window_icon.h\"\n\n"
        "namespace pelmora {\n\nconst int kWindowIconSize = " +
        std::to_string(size) + ";\nconst unsigned char kWindowIconRgba[] = {";
    for (size_t i = 0; i < picture.rgba.size(); ++i)
      text += (i % 16 == 0 ? "\n    " : " ") + std::to_string(picture.rgba[i]) + ",";
    text += "\n};\n\n}  // namespace pelmora\n";
    png.assign(text.begin(), text.end());
  } else {
    png = pelmora::icon::EncodePng(picture);
  }
  // Beside the output first, so a failed write leaves no half a picture for the install.
  const std::string temporary = std::string(argv[3]) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (png.empty() || !out.flush()) {
      std::fprintf(stderr, "svg_icon: cannot write %s\n", temporary.c_str());
      std::remove(temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), argv[3]) != 0) {
    std::fprintf(stderr, "svg_icon: cannot write %s\n", argv[3]);
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
