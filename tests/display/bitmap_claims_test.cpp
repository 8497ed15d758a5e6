// Headers that claim pictures far larger than anything a wall shows, in a sparse file of
// 2 GiB that takes a few kilobytes of disk. The loader places what the surface shows as
// for any picture and allocates no more than that. Each load runs in a child process whose
// allocations are capped (AddressSanitizer's largest allocation, or an address-space limit
// without it), so a loader that sized its buffers by the claim fails the test instead of
// filling the machine's memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "display/vexa_surface.h"
#include "display_rig.h"

#if defined(__SANITIZE_ADDRESS__)
#define PELMORA_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELMORA_TEST_ASAN 1
#endif
#endif

namespace pelmora::display::testing {
namespace {

using video::Rect;

constexpr int64_t kFileSize = int64_t{2} << 30;
constexpr uint32_t kUntouched = 0x0841;
constexpr uint32_t kUntouchedIndex = 0xEE;
// No buffer of a wall's load comes near this; every claim below needs hundreds of times it.
constexpr int kLargestAllocationMb = 16;

void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

struct ClaimCase {
  const char* what;
  int bits;
  uint32_t compression;
  int32_t width, height;
  std::vector<uint8_t> pixels;  // the first bytes of the pixel data; zeros follow to 2 GiB
  bool palette;                 // on a palette surface (a true-colour file is mapped)
  int rowsDrawn;                // bottom rows of the surface the picture reaches
  const char* line;             // the log's line, "{file}" for the file's name; "" for none
};

void PrintTo(const ClaimCase& c, std::ostream* os) {
  *os << c.what;
}

// The header, a colour table whose entry 0 is red for the indexed depths, the given pixel
// bytes, and then nothing but the file's length.
void MakeSparseBitmap(const std::string& path, const ClaimCase& c) {
  const bool indexed = c.bits <= 8;
  const uint32_t offBits = 14 + 40 + (indexed ? 4u << c.bits : 0u);
  std::vector<uint8_t> b{'B', 'M'};
  Put(b, 0, 4);  // the file size field: ignored, as picture programs often leave it
  Put(b, 0, 4);
  Put(b, offBits, 4);
  Put(b, 40, 4);
  Put(b, static_cast<uint32_t>(c.width), 4);
  Put(b, static_cast<uint32_t>(c.height), 4);
  Put(b, 1, 2);
  Put(b, static_cast<uint32_t>(c.bits), 2);
  Put(b, c.compression, 4);
  for (int i = 0; i < 5; ++i) Put(b, 0, 4);
  if (indexed) {
    b.insert(b.end(), {0x00, 0x00, 0xF8, 0});
    b.resize(offBits, 0);
  }
  b.insert(b.end(), c.pixels.begin(), c.pixels.end());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(::write(fd, b.data(), b.size()), static_cast<ssize_t>(b.size()));
  ASSERT_EQ(::ftruncate(fd, kFileSize), 0);
  ::close(fd);
}

class HugeClaimTest : public DisplayTest, public ::testing::WithParamInterface<ClaimCase> {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // The child starts afresh, so that the allocation cap holds from its first moment.
    savedStyle_ = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* asan = std::getenv("ASAN_OPTIONS");
    hadAsanOptions_ = asan != nullptr;
    if (asan) savedAsanOptions_ = asan;
#ifdef PELMORA_TEST_ASAN
    const std::string capped = savedAsanOptions_ + (savedAsanOptions_.empty() ? "" : ":") +
                               "allocator_may_return_null=0:max_allocation_size_mb=" +
                               std::to_string(kLargestAllocationMb);
    ::setenv("ASAN_OPTIONS", capped.c_str(), 1);
#endif
  }
  void TearDown() override {
    if (hadAsanOptions_) {
      ::setenv("ASAN_OPTIONS", savedAsanOptions_.c_str(), 1);
    } else {
      ::unsetenv("ASAN_OPTIONS");
    }
    GTEST_FLAG_SET(death_test_style, savedStyle_);
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
    DisplayTest::TearDown();
  }

  // In the child: an address-space limit where the sanitizer does not stand in for it.
  static void CapAllocations() {
#ifndef PELMORA_TEST_ASAN
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) +
                         (rlim_t{kLargestAllocationMb} << 20) * 16;
    const rlimit r{limit, limit};
    ::setrlimit(RLIMIT_AS, &r);
#endif
  }

  std::string savedStyle_;
  std::string savedAsanOptions_;
  bool hadAsanOptions_ = false;
  std::string file_;
};

// The wall's load, then whether each pixel is the picture's (the bottom rowsDrawn rows) or
// untouched; the child's exit code says, and stderr says where.
TEST_P(HugeClaimTest, LoadsWhatTheSurfaceShowsAndNoMore) {
  const ClaimCase& c = GetParam();
  file_ = folder + "wall1.bmp";
  MakeSparseBitmap(file_, c);
  const auto child = [&] {
    CapAllocations();
    std::unique_ptr<TVexaSurface> wall;
    uint32_t drawn = 0;
    const uint32_t untouched = c.palette ? kUntouchedIndex : kUntouched;
    if (c.palette) {
      windows->SetDesktopBitDepth(8);
      video.SetDesktop(video::DisplayMode{640, 480, 8, 60});
      MakeForm();
      auto& palette = Vexa().PaletteEntries();
      palette.fill(video::PaletteEntry{255, 255, 255, 0});
      palette[9] = video::PaletteEntry{0, 0, 0, 0};
      drawn = 9;
    } else {
      FullScreen();
    }
    wall = TVexaSurface::CreateInSystemMemory(Vexa(), 192, 224, 0);
    wall->Fill(Rect{0, 0, 192, 224}, untouched);
    if (!c.palette) drawn = c.bits <= 8 ? wall->MakeColor(255, 0xF8, 0, 0) : 0;
    wall->LoadBMP(file_);
    for (int y = 0; y < 224; ++y) {
      // A palette surface takes a true-colour picture from the top-left.
      const bool inPicture = c.palette ? y < c.rowsDrawn : y >= 224 - c.rowsDrawn;
      for (int x = 0; x < 192; ++x) {
        const uint32_t want = inPicture ? drawn : untouched;
        if (wall->GetPixel(x, y) != want) {
          std::fprintf(stderr, "(%d, %d) is %x, not %x\n", x, y, wall->GetPixel(x, y), want);
          std::_Exit(1);
        }
      }
    }
    std::_Exit(0);  // past the atexit guard, which takes an exit in a test for a fatal one
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
  std::string want = c.line;
  if (!want.empty()) {
    const size_t at = want.find("{file}");
    if (at != std::string::npos) want.replace(at, 6, file_);
    want = "debug#00001 ... " + want + "\r\n";
  }
  EXPECT_EQ(Log(), want);
}

const char* const kRead = "LoadBMP中に、読み込みエラーが発生しました";

INSTANTIATE_TEST_SUITE_P(
    Claims, HugeClaimTest,
    ::testing::Values(
        // 1.8 GB rows: one of them is in the file, and the next is missing.
        ClaimCase{"wide_24_bit", 24, 0, 600000000, 224, {}, false, 1, kRead},
        // 600 MB rows of palette indices: three of them.
        ClaimCase{"wide_8_bit", 8, 0, 600000000, 224, {}, false, 3, kRead},
        // 256 MB rows of two colours: seven.
        ClaimCase{"wide_1_bit", 1, 0, 0x7FFFFFFF, 100, {}, false, 7, kRead},
        ClaimCase{"tall", 24, 0, 192, 0x7FFFFFFF, {}, false, 224, ""},
        // Three million rows stored top-down: the surface's are the last 224, 1.7 GB in;
        // the white ones at the start of the file are the picture's top.
        ClaimCase{"tall_top_down", 24, 0, 192, -3000000, std::vector<uint8_t>(192 * 3 * 224, 0xFF),
                  false, 224, ""},
        ClaimCase{"top_down_rows_past_the_file",
                  24,
                  0,
                  192,
                  std::numeric_limits<int32_t>::min(),
                  {},
                  false,
                  0,
                  kRead},
        // Two runs of red in the bottom row, then the file's zeros end one row after another.
        ClaimCase{"run_length", 8, 1, 0x7FFFFFFF, 0x7FFFFFFF, {255, 0, 255, 0}, false, 1, ""},
        // 8 GB rows: no file holds one.
        ClaimCase{"wider_than_any_file",
                  32,
                  0,
                  0x7FFFFFFF,
                  224,
                  {},
                  false,
                  0,
                  "{file}は、幅2147483647ピクセルの1行がファイルに収まらないビットマップなので、"
                  "読み込めません"},
        // A true-colour picture on a palette surface: its one 1.8 GB row, mapped.
        ClaimCase{"wide_on_a_palette_surface", 24, 0, 600000000, 1, {}, true, 1, ""}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace pelmora::display::testing
