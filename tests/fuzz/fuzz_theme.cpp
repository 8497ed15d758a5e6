// Feeds arbitrary bytes to the theme loading path, as a damaged stage/<theme>.pth would reach
// it: the stage set entry read from the archive, its accessors, and LoadStageSet on a
// temporary folder holding the input as the theme file, then every stage of it laid out on
// the block grid. Only EVXAError and EThemeError may come out; anything else, a crash or a
// sanitizer report is a finding.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/vxarc.h"
#include "flow/themes.h"
#include "game/block_grid.h"
#include "game/play_state.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

using namespace pelmora;

void UseRecord(const StageSetRecord& record) {
  (void)record.CreatorName();
  (void)record.ThemeName();
  const int32_t last = record.LastStage();
  if (last < 0 || last > 15) __builtin_trap();
  static PlayState state;
  for (int32_t s = 0; s <= last; ++s) {
    const uint8_t* layout = record.Stages(s);
    if (layout < record.Bytes.data() ||
        layout + kStageLayoutSize > record.Bytes.data() + record.Bytes.size()) {
      __builtin_trap();
    }
    LayoutStage(state, layout, s);
  }
  (void)record.Stages(-1);
  (void)record.Stages(99);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const pelmora::fuzzing::FuzzFolder temporary("theme");
  static const bool stageFolder = std::filesystem::create_directories(temporary.path + "stage");
  (void)stageFolder;
  const std::string& folder = temporary.path;

  {
    MemoryStream stream(std::vector<uint8_t>(data, data + size));
    try {
      std::unique_ptr<MemoryStream> entry = ReadEntryFromStream(stream, kStageSetEntry);
      StageSetRecord record;
      const size_t n = std::min<size_t>(static_cast<size_t>(entry->Size()), kStageSetSize);
      if (n > 0) std::memcpy(record.Bytes.data(), entry->Data(), n);
      UseRecord(record);
    } catch (const EVXAError&) {
    }
  }

  {
    FILE* f = std::fopen((folder + "stage/x.pth").c_str(), "wb");
    if (f == nullptr) __builtin_trap();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) __builtin_trap();
    std::fclose(f);
  }
  StageSetRecord record;
  try {
    LoadStageSet(folder, "x", record);
    UseRecord(record);
  } catch (const EThemeError&) {
  }
  return 0;
}
