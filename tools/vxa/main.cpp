// vxa: packs, lists and extracts the game's archive files.
//
//   vxa pack [--stored] OUT.vxa FILE...   entry IDs are the files' base names
//   vxa list ARCHIVE
//   vxa extract ARCHIVE ID OUTFILE
//
// Exit status: 0 done, 1 failed (the reason on stderr), 2 wrong usage.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "archive/vxarc.h"
#include "platform/app/printable.h"
#include "tools/common/file_io.h"

namespace {

using namespace pelmora;

int Usage() {
  std::fputs(
      "usage: vxa pack [--stored] OUT.vxa FILE...\n"
      "       vxa list ARCHIVE\n"
      "       vxa extract ARCHIVE ID OUTFILE\n",
      stderr);
  return 2;
}

int Pack(const std::vector<std::string>& args) {
  size_t i = 0;
  bool stored = false;
  if (i < args.size() && args[i] == "--stored") {
    stored = true;
    ++i;
  }
  if (args.size() - i < 2) return Usage();
  const std::string& out = args[i++];
  std::vector<vxa::ArchiveInput> entries;
  for (; i < args.size(); ++i) {
    // Nothing larger fits an archive, whose offsets are 32-bit.
    entries.push_back({std::filesystem::path(args[i]).filename().string(),
                       tools::ReadWholeFile(args[i], std::numeric_limits<int32_t>::max())});
  }
  tools::WriteFileAtomically(out, vxa::BuildArchive(entries, !stored));
  return 0;
}

int List(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage();
  std::unique_ptr<FileStream> file = FileStream::OpenOrThrow(args[0]);
  const ArchiveDirectory directory = ReadArchiveDirectory(*file);
  const size_t count = directory.Entries.size();
  std::printf("%s archive, %zu %s\n", directory.Packed() ? "packed" : "stored", count,
              count == 1 ? "entry" : "entries");
  for (const ArchiveEntry& entry : directory.Entries) {
    const std::string name = Printable(entry.Id);
    if (directory.Packed()) {
      std::printf("%s\t%d bytes\tpacked %d bytes at %d\n", name.c_str(), entry.UnpackedSize,
                  entry.PackedSize, entry.Offset);
    } else {
      std::printf("%s\t%d bytes\tat %d\n", name.c_str(), entry.UnpackedSize, entry.Offset);
    }
  }
  return 0;
}

int Extract(const std::vector<std::string>& args) {
  if (args.size() != 3) return Usage();
  // Through the game's own reader, so what works here works in the game.
  std::unique_ptr<MemoryStream> entry = ReadArchiveEntry(args[0], args[1]);
  tools::WriteFileAtomically(args[2], entry->Bytes());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  try {
    if (command == "pack") return Pack(args);
    if (command == "list") return List(args);
    if (command == "extract") return Extract(args);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vxa: %s\n", error.what());
    return 1;
  }
  return Usage();
}
