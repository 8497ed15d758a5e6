// music: writes a Standard MIDI File from a score of data/music.
//   music [-v] <score.tune> <out.mid>
// -v prints the length and the note count of each track.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/common/file_io.h"
#include "tools/music/arrange.h"
#include "tools/music/score.h"
#include "tools/music/smf_writer.h"

namespace {

// 1 << 20 is 1048576 bytes; a file of exactly that size is still accepted.
constexpr std::uintmax_t kMaxScoreBytes = 1 << 20;

bool ReadText(const std::string& path, std::string& text) {
  std::error_code ec;
  // The error_code overload reports a missing file through ec instead of throwing, so main can
  // print its own message.
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxScoreBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pelmora::music;
  bool verbose = argc > 1 && std::string(argv[1]) == "-v";
  int first = verbose ? 2 : 1;
  if (argc - first != 2) {
    std::cerr << "usage: music [-v] <score.tune> <out.mid>\n";
    return 2;
  }
  std::string source = argv[first];
  std::string target = argv[first + 1];
  std::string text;
  if (!ReadText(source, text)) {
    std::cerr << "music: cannot read " << source << "\n";
    return 1;
  }
  try {
    // Parsing, arranging and encoding finish before the file system is touched, so a faulty score
    // creates no folder and leaves an existing target as it was.
    Score score = ParseScore(text, source);
    Song song = Arrange(score);
    std::vector<uint8_t> bytes = WriteSmf(song);
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    pelmora::tools::WriteFileAtomically(target, bytes);
    if (verbose) {
      // The bar count is an integer division, so a last bar that is not full is not counted.
      std::printf("%s: \"%s\", %.1f s, %u bars, %zu tracks\n", target.c_str(), score.title.c_str(),
                  Seconds(score, song),
                  static_cast<unsigned>(song.endTick / static_cast<uint32_t>(BarTicks(score))),
                  song.tracks.size());
      // Track 0 belongs to no part, so track i is matched with parts[i - 1].
      for (size_t i = 1; i < song.tracks.size(); ++i) {
        size_t notes = 0;
        for (const MidiEvent& e : song.tracks[i].events)
          if ((e.data[0] & 0xF0) == 0x90) ++notes;
        std::printf("  %-10s %zu notes\n", score.parts[i - 1].name.c_str(), notes);
      }
    }
  } catch (const ScoreError& e) {
    // Parser messages already begin with file and line, so no prefix is added, unlike in the
    // handler below.
    std::cerr << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "music: " << source << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
