// Standard MIDI Files made in the tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace pelmora::audio::testing {

class MidiTrack {
 public:
  MidiTrack& Event(uint32_t delta, std::initializer_list<uint8_t> bytes) {
    VarLen(delta);
    bytes_.insert(bytes_.end(), bytes);
    return *this;
  }
  MidiTrack& Note(uint32_t delta, uint8_t key, uint32_t length, uint8_t velocity = 110) {
    Event(delta, {0x90, key, velocity});
    return Event(length, {0x80, key, 0});
  }
  MidiTrack& End(uint32_t delta = 0) { return Event(delta, {0xFF, 0x2F, 0x00}); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  void VarLen(uint32_t v) {
    uint8_t groups[5];
    int n = 0;
    do {
      groups[n++] = uint8_t(v & 0x7F);
      v >>= 7;
    } while (v != 0);
    while (n > 1) bytes_.push_back(groups[--n] | 0x80);
    bytes_.push_back(groups[0]);
  }

  std::vector<uint8_t> bytes_;
};

// 480 ticks to a quarter note at the default 120 beats a minute: 960 ticks a second.
inline std::vector<uint8_t> MidiFile(const std::vector<MidiTrack>& tracks,
                                     uint16_t division = 480) {
  const uint16_t format = tracks.size() > 1 ? 1 : 0;
  std::vector<uint8_t> f = {'M',
                            'T',
                            'h',
                            'd',
                            0,
                            0,
                            0,
                            6,
                            uint8_t(format >> 8),
                            uint8_t(format),
                            uint8_t(tracks.size() >> 8),
                            uint8_t(tracks.size()),
                            uint8_t(division >> 8),
                            uint8_t(division)};
  for (const MidiTrack& t : tracks) {
    const auto& b = t.Bytes();
    const uint32_t n = uint32_t(b.size());
    f.insert(f.end(),
             {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    f.insert(f.end(), b.begin(), b.end());
  }
  return f;
}

// name in a folder of the running test's own: ctest runs the tests of one program side by
// side in one working folder, so two tests writing "piece.mid" there would read each other's.
inline std::string TestPath(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string folder = "midi_" + std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : folder)
    if (c == '/') c = '_';
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

// Writes bytes to TestPath(name) and returns that path.
inline std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = TestPath(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

}  // namespace pelmora::audio::testing
