// The game rig for the theme editor: the game started as `pelmora --edit THEME` would start it,
// themes written into its stage/ folder, the pointer and the keys as a player uses them, and
// a stage read back as the rows of the theme text.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "edit/theme_files.h"
#include "flow/stage_set_format.h"
#include "flow/theme_text.h"
#include "flow_rig.h"

namespace pelmora::testing {

class EditorRig : public FlowRig {
 protected:
  using Bytes = std::vector<uint8_t>;

  // The editor on `theme` of stage/ (the list of themes when empty).
  FlowForm& StartEditor(const std::string& theme, const std::string& moreSettings = "") {
    WriteSettings("[Audio]\nEnableSE=1\nBGM=1\n" + moreSettings);
    StartOptions options;
    options.Edit = theme;
    FlowForm& form = app_->CreateForm<FlowForm>(video_, audio_, options);
    EXPECT_EQ(form.Frame.ScreenState, ScreenEditor);
    Frame();
    return form;
  }

  std::string AppDir() const { return dir_.string() + "/"; }

  // The program ended (its form destroyed, as at the end of a run) and a new one ready to
  // start in the same folder.
  void NewSitting() {
    app_->Terminate();
    app_->Run();
    auto system = std::make_unique<platform::HeadlessWindowSystem>(1000);
    system_ = system.get();
    app_ = std::make_unique<platform::Application>(std::move(system));
  }

  // The middle of cell (x, y) of the field.
  static int32_t CellX(int32_t x) { return 16 + 16 * x + 8; }
  static int32_t CellY(int32_t y) { return 16 + 8 * y + 4; }

  // Messages let in, then one frame.
  void Tick() {
    app_->ProcessMessages();
    Frame();
  }
  void Press(platform::MouseButton button, int32_t x, int32_t y) {
    system_->PushMouseMove(x, y);
    system_->PushMouseDown(button, x, y);
    Tick();
  }
  void Release(platform::MouseButton button) {
    system_->PushMouseUp(button, 0, 0);
    Tick();
  }
  void MoveTo(int32_t x, int32_t y) {
    system_->PushMouseMove(x, y);
    Tick();
  }
  void Key(uint16_t key, platform::ShiftState shift = {}) {
    system_->PushKey(key, shift);
    Tick();
  }
  void Type(const std::string& text) {
    for (char c : text) {
      platform::ShiftState shift;
      uint16_t key = static_cast<uint8_t>(c);
      if (c >= 'a' && c <= 'z') key = static_cast<uint16_t>(c - 'a' + 'A');
      if (c >= 'A' && c <= 'Z') shift.shift = true;
      system_->PushKey(key, shift);
    }
    Tick();
  }

  // The editor's current stage as the theme text writes it, one string per row ('?' for a
  // byte that is no block kind).
  static std::vector<std::string> StageRows(const TForm1& form, int32_t stage = -1) {
    const ThemeEditor& editor = form.Editor;
    const int32_t s = stage < 0 ? editor.Stage() : stage;
    std::vector<std::string> rows;
    for (int32_t y = 0; y < edit::kRows; ++y) {
      std::string row;
      for (int32_t x = 0; x < edit::kColumns; ++x)
        row += themes::CellChar(editor.Document().Cell(s, x, y));
      rows.push_back(row);
    }
    return rows;
  }
  // Rows given from the top; the rest empty.
  static std::vector<std::string> Rows(std::vector<std::string> top) {
    top.resize(edit::kRows, std::string(edit::kColumns, '.'));
    return top;
  }

  // stage/<file>.pth holding `record` (a stage set) as its one entry.
  void WriteThemeFile(const std::string& file, const Bytes& record) {
    const Bytes archive = vxa::BuildArchive({{kStageSetEntry, record}}, /*packed=*/true);
    WriteTestFile(dir_ / "stage" / (file + ".pth"), std::string(archive.begin(), archive.end()));
  }
  // A stage set of `stages` stages with cells set by `cells` (stage, x, y, byte).
  static Bytes StageSet(const std::string& title, const std::string& author, int32_t stages,
                        const std::vector<std::array<int32_t, 4>>& cells = {}) {
    themes::Theme theme;
    theme.title = title;
    theme.author = author;
    theme.stages.resize(static_cast<size_t>(stages));
    for (const auto& [s, x, y, b] : cells)
      theme.stages[static_cast<size_t>(s)].cells[y][x] = static_cast<uint8_t>(b);
    return themes::LayStageSet(theme);
  }
  std::string FileBytes(const std::string& file) {
    return ReadFile(dir_ / "stage" / (file + ".pth"));
  }
  std::vector<std::string> ReplayFiles() {
    std::vector<std::string> names;
    if (!std::filesystem::is_directory(dir_ / "replay")) return names;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "replay"))
      names.push_back(e.path().filename().string());
    return names;
  }
  // The lines written to stderr while `run` runs.
  template <typename Run>
  static std::vector<std::string> StderrLines(Run run) {
    ::testing::internal::CaptureStderr();
    run();
    std::istringstream text(::testing::internal::GetCapturedStderr());
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
  std::vector<std::string> RecordFiles() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "record"))
      names.push_back(e.path().filename().string());
    return names;
  }
};

}  // namespace pelmora::testing
