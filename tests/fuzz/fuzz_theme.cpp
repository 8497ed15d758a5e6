// Feeds arbitrary bytes to the theme loading path, as a damaged stage/<theme>.pth would reach
// it: the stage set entry read from the archive (whole and as the game reads it, its first
// 3132 bytes), its accessors, and LoadStageSet on a temporary folder holding the input as the
// theme file, also with the file made two gigabytes long by a hole, then every stage of it
// laid out on the block grid, and opened as the theme editor opens it: what it makes of any
// record it can save, and saved and opened again it is the same theme. Only EVXAError and
// EThemeError may come out; anything else, a crash or a sanitizer report is a finding.
#include <unistd.h>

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
#include "edit/theme_document.h"
#include "edit/theme_files.h"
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

  // The editor's reading: a theme it can always save (LayStageSet throws for nothing it made),
  // and that comes back the same from what it saves.
  const edit::OpenedTheme opened = edit::ThemeFromStageSet(record);
  const std::vector<uint8_t> saved = themes::LayStageSet(opened.theme);
  StageSetRecord again;
  if (saved.size() != again.Bytes.size()) __builtin_trap();
  std::copy(saved.begin(), saved.end(), again.Bytes.begin());
  const edit::OpenedTheme reopened = edit::ThemeFromStageSet(again);
  if (!edit::SameTheme(opened.theme, reopened.theme) || reopened.NamesChanged ||
      reopened.OddCells != opened.OddCells)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const pelmora::fuzzing::FuzzFolder temporary("theme");
  static const bool stageFolder = std::filesystem::create_directories(temporary.path + "stage");
  (void)stageFolder;
  const std::string& folder = temporary.path;

  for (const bool prefix : {false, true}) {
    MemoryStream stream(std::vector<uint8_t>(data, data + size));
    try {
      std::unique_ptr<MemoryStream> entry =
          prefix ? ReadEntryPrefixFromStream(stream, kStageSetEntry, kStageSetSize)
                 : ReadEntryFromStream(stream, kStageSetEntry);
      if (prefix && entry->Size() > static_cast<int64_t>(kStageSetSize)) __builtin_trap();
      StageSetRecord record;
      const size_t n = std::min<size_t>(static_cast<size_t>(entry->Size()), kStageSetSize);
      if (n > 0) std::memcpy(record.Bytes.data(), entry->Data(), n);
      UseRecord(record);
    } catch (const EVXAError&) {
    }
  }

  const std::string theme = folder + "stage/x.pth";
  {
    FILE* f = std::fopen(theme.c_str(), "wb");
    if (f == nullptr) __builtin_trap();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) __builtin_trap();
    std::fclose(f);
  }
  // As the file is, and then made two gigabytes long with a hole after the input: every size
  // and offset the directory claims up to there is then inside the file, as in a sparse theme
  // of a few kilobytes on disk. Reading must still take only the stage set's bytes (the run's
  // memory limit ends it otherwise).
  for (const bool sparse : {false, true}) {
    if (sparse && ::truncate(theme.c_str(), off_t{2} << 30) != 0) __builtin_trap();
    StageSetRecord record;
    try {
      LoadStageSet(folder, "x", record);
      UseRecord(record);
    } catch (const EThemeError&) {
    }
  }
  return 0;
}
