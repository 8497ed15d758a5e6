// themes: turns the text form of a theme into the stage-set record the game reads, and a
// theme file back into text, so players can make and share their own themes.
//
//   themes pack THEME.txt OUT_DIR     writes OUT_DIR/pelmorastg.pss (3132 bytes); the build
//                                     packs it into stage/<name>.pth with the vxa tool
//   themes unpack THEME.pth OUT.txt   reads a theme file through the game's archive reader
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "archive/vxarc.h"
#include "flow/theme_record.h"
#include "flow/theme_text.h"
#include "tools/common/file_io.h"

namespace {

using namespace pelmora::themes;

constexpr size_t kMaxThemeTextSize = 1 << 20;  // a theme is about 4 KiB of text

int Usage() {
  std::cerr << "usage: themes pack THEME.txt OUT_DIR\n"
               "       themes unpack THEME.pth OUT.txt\n";
  return 2;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ThemeError(path + ": cannot be opened");
  std::string text;
  char buffer[4096];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxThemeTextSize) throw ThemeError(path + ": too large for a theme");
  }
  if (in.bad()) throw ThemeError(path + ": read error");
  return text;
}

int Pack(const std::string& textPath, const std::string& outDir) {
  Theme theme = ParseThemeText(ReadText(textPath), textPath);
  std::vector<uint8_t> record = EncodeStageSet(theme);
  std::error_code error;
  std::filesystem::create_directories(outDir, error);
  if (error) throw ThemeError(outDir + ": cannot make the folder (" + error.message() + ")");
  pelmora::tools::WriteFileAtomically((std::filesystem::path(outDir) / kStageSetEntry).string(),
                                      record);
  return 0;
}

int Unpack(const std::string& archivePath, const std::string& textPath) {
  std::unique_ptr<pelmora::MemoryStream> entry =
      pelmora::ReadArchiveEntry(archivePath, kStageSetEntry);
  Theme theme = DecodeStageSet(entry->Data(), entry->Bytes().size(), archivePath);
  std::string text = FormatThemeText(theme);
  pelmora::tools::WriteFileAtomically(textPath, text.data(), text.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  const std::string command = argv[1];
  try {
    if (command == "pack") return Pack(argv[2], argv[3]);
    if (command == "unpack") return Unpack(argv[2], argv[3]);
  } catch (const std::exception& e) {
    // Theme errors, the archive reader's (damaged or missing file) and file errors alike.
    std::cerr << "themes: " << e.what() << "\n";
    return 1;
  }
  return Usage();
}
