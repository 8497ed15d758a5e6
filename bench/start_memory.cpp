// Peak resident size of the whole game process at start, in a game folder as it ships and in
// the same folder with hostile files a few kilobytes on disk that claim gigabytes (sparse
// files): a theme whose stored stage set says 2,000,000,000 bytes, and a wall picture whose
// header says 600,000,000 pixels a row in a file of 2 GiB. Each case starts the game on the
// headless backends in a forked process of its own (the peak, VmHWM of /proc/self/status, is
// the process's whole life), runs a few frames on the title, loads wall1.bmp as a stage's back
// wall would, runs a few more, and reports its peak. The goal: every case within 5 MB of the
// clean folder.
//
// The game folder is the build's game/ (or testdata/) beside the bench folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "archive/vxarc.h"
#include "flow/stage_set_format.h"
#include "platform/app/application.h"
#include "platform/app/headless/headless_window_system.h"
#include "platform/audio/headless/headless_audio_system.h"
#include "platform/video/headless/headless_video_system.h"
#include "shell/main.h"

namespace {

namespace fs = std::filesystem;
using namespace pelmora;

constexpr int64_t kClaim = 2'000'000'000;

fs::path GameData() {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const fs::path build = exe.parent_path().parent_path();
  for (const char* candidate : {"game", "testdata"}) {
    if (fs::exists(build / candidate / "Pelmora.vxa") &&
        fs::is_directory(build / candidate / "stage"))
      return build / candidate;
  }
  return {};
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

bool Extend(const fs::path& path, int64_t size) {
  return ::truncate(path.c_str(), static_cast<off_t>(size)) == 0;
}

// A stored theme whose stage set (a real one, all 3132 bytes of it) claims kClaim bytes, in a
// file of that size.
bool DropHugeTheme(const fs::path& folder) {
  std::vector<uint8_t> stageSet(kStageSetSize, 0);
  const char title[] = "Huge claim";
  std::memcpy(stageSet.data() + kThemeNameOffset, title, sizeof title);
  // A stored archive of one entry: the header, its directory record, then the data.
  const size_t dataAt = kArchiveHeaderSize + kArchiveEntrySize;
  std::vector<uint8_t> archive(dataAt, 0);
  std::memcpy(archive.data() + 4, "VXA0", 4);
  Put32(archive, 8, 1);
  Put32(archive, kArchiveHeaderSize + 0, static_cast<uint32_t>(dataAt));
  Put32(archive, kArchiveHeaderSize + 8, static_cast<uint32_t>(kClaim));
  std::memcpy(archive.data() + kArchiveHeaderSize + 12, kStageSetEntry, sizeof kStageSetEntry);
  archive.insert(archive.end(), stageSet.begin(), stageSet.end());
  const fs::path path = folder / "stage" / "aaa-huge.pth";
  WriteFile(path, archive);
  return Extend(path, kClaim + 4096);
}

// A 24-bit BMP header saying 600,000,000 pixels a row and 224 rows, in a file of 2 GiB.
bool DropHugeWall(const fs::path& folder) {
  std::vector<uint8_t> bmp(54, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  Put32(bmp, 2, 0x7FFFFFFF);
  Put32(bmp, 10, 54);
  Put32(bmp, 14, 40);
  Put32(bmp, 18, 600'000'000);
  Put32(bmp, 22, 224);
  bmp[26] = 1;
  bmp[28] = 24;
  const fs::path path = folder / "wall" / "wall1.bmp";
  WriteFile(path, bmp);
  return Extend(path, int64_t{2} << 30);
}

int64_t PeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtoll(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// The game started in `folder`: a few frames of the title, the back wall from wall1.bmp, a
// few more frames. Returns the process's peak resident size in kB.
int64_t RunGame(const fs::path& folder) {
  fs::current_path(folder);
  video::headless::HeadlessVideoSystem video;
  audio::headless::HeadlessAudioSystem audio;
  platform::Application app(std::make_unique<platform::HeadlessWindowSystem>(1000));
  TForm1& form = app.CreateForm<TForm1>(video, audio);
  for (int i = 0; i < 10; ++i) app.Idle();
  form.LoadWallPicture("wall1.bmp");
  for (int i = 0; i < 10; ++i) app.Idle();
  return PeakKb();
}

struct Outcome {
  int64_t peakKb = -1;
  std::string error;  // why the game process did not report
};

// One case in a process of its own, in a fresh copy of the game folder.
Outcome Measure(bool hugeTheme, bool hugeWall) {
  Outcome outcome;
  const fs::path data = GameData();
  if (data.empty()) {
    outcome.error = "no game folder (build the game or the test data first)";
    return outcome;
  }
  char pattern[] = "/tmp/pelmora-bench-XXXXXX";
  if (!::mkdtemp(pattern)) {
    outcome.error = "no temporary folder";
    return outcome;
  }
  const fs::path folder = pattern;
  fs::copy(data, folder, fs::copy_options::recursive | fs::copy_options::skip_symlinks);
  fs::remove(folder / "pelmora");  // the program itself, when the game folder was copied
  if ((hugeTheme && !DropHugeTheme(folder)) || (hugeWall && !DropHugeWall(folder))) {
    outcome.error = "cannot make the sparse files";
    fs::remove_all(folder);
    return outcome;
  }

  int report[2];
  if (::pipe(report) != 0) {
    outcome.error = "no pipe";
    return outcome;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    // The game's own lines go to a file: the bench's output stays a table.
    const int log = ::open((folder / "stderr.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) ::dup2(log, 2);
    const int64_t peak = RunGame(folder);
    (void)!::write(report[1], &peak, sizeof peak);
    ::_exit(0);
  }
  ::close(report[1]);
  int64_t peak = -1;
  const bool got = ::read(report[0], &peak, sizeof peak) == static_cast<ssize_t>(sizeof peak);
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (got) {
    outcome.peakKb = peak;
  } else {
    std::ifstream log(folder / "stderr.log");
    std::string line, last;
    while (std::getline(log, line)) {
      if (!line.empty()) last = line;
    }
    outcome.error = "the game ended (" +
                    (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                         : "exit " + std::to_string(WEXITSTATUS(status))) +
                    ")" + (last.empty() ? "" : ": " + last);
  }
  fs::remove_all(folder);
  return outcome;
}

int64_t CleanPeakKb() {
  static const int64_t clean = Measure(false, false).peakKb;
  return clean;
}

void BM_StartPeak(benchmark::State& state, bool hugeTheme, bool hugeWall) {
  Outcome outcome;
  for (auto _ : state) outcome = Measure(hugeTheme, hugeWall);
  if (outcome.peakKb < 0) {
    state.SkipWithError(outcome.error.c_str());
    return;
  }
  const int64_t clean = CleanPeakKb();
  state.counters["peak_MB"] = static_cast<double>(outcome.peakKb) / 1024.0;
  if (clean > 0) {
    state.counters["over_clean_MB"] = static_cast<double>(outcome.peakKb - clean) / 1024.0;
  }
}

BENCHMARK_CAPTURE(BM_StartPeak, clean_folder, false, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartPeak, huge_claim_theme, true, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartPeak, huge_claim_wall, false, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartPeak, huge_claim_theme_and_wall, true, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
