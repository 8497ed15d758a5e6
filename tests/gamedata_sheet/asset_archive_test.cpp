// The asset archive the build packs: the game finds the sheet and every sound effect in it.
#include <gtest/gtest.h>

#include <string>

#include "archive/vxarc.h"
#include "tools/common/file_io.h"

namespace pelmora {
namespace {

TEST(AssetArchive, HoldsTheBuiltSheetAndTheElevenSoundEffects) {
  const std::vector<uint8_t> sheet = tools::ReadWholeFile(PELMORA_SHEET_BMP, 1 << 20);
  EXPECT_TRUE(ReadArchiveEntry(PELMORA_ASSET_ARCHIVE, "pelmoranf.bmp")->Bytes() == sheet)
      << "the archive's sheet differs from the built one";

  for (const char* name : {"choicev", "enterv", "backv", "pausev", "break2v", "hansyav", "bubuuv",
                           "useitemv", "getitemv", "stclearv", "redball2v"}) {
    const auto wave = ReadArchiveEntry(PELMORA_ASSET_ARCHIVE, std::string(name) + ".wav");
    ASSERT_GE(wave->Size(), 12) << name;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(wave->Data()), 4), "RIFF") << name;
  }
}

}  // namespace
}  // namespace pelmora
