// The name entry in both game modes: the result shown, a name typed on the character grid,
// the cursor held at the last character and "Prev"/"Next" at the ends, "OK" as the only way
// out, the records file and the name on disk, and the name offered again next time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "flow_rig.h"

namespace pelmora::testing {
namespace {

namespace fs = std::filesystem;

class NameEntryTest : public FlowRig {
 protected:
  // Cell (i, j) of the grid holds code 32 + 16i + j; a click lands inside its 8x8 item.
  void Type(char c) {
    const int32_t i = (static_cast<uint8_t>(c) - 32) / 16, j = (static_cast<uint8_t>(c) - 32) % 16;
    ASSERT_GE(i, 1);
    ASSERT_LE(i, 5);
    Click(32 + 16 * j + 3, 88 + 16 * i + 3);
  }
  void Type(const std::string& text) {
    for (char c : text) Type(c);
  }
  void Prev() { Click(34, 186); }
  void Next() { Click(82, 186); }
  void Ok() { Click(250, 186); }

  // A normal game on the test theme that breaks two blocks and loses every ball; "No" on the
  // retry question, and the best attempt ranks in the default table.
  FlowForm& NormalGameAtNameEntry(const std::string& moreSettings = "") {
    FlowForm& form = StartNormalGame(moreSettings);
    Serve(form);
    BreakBlocks(form, 2);
    for (int32_t i = 0; i < 4; ++i) {
      if (i > 0) {
        Click(160, 120);
        Serve(form);
      }
      LoseBall(form);
    }
    EXPECT_EQ(form.Frame.ScreenState, ScreenRetry);
    Click(124, 178);  // "No"
    EXPECT_EQ(form.Frame.ScreenState, ScreenNameEntry);
    Frame();
    return form;
  }
  // A stage-select game of the first stage, cleared with the stage's records set by `setUp`;
  // the click on the result leads to the name entry.
  template <typename SetUp>
  FlowForm& StageSelectWithRecordsAtNameEntry(SetUp setUp, const std::string& moreSettings = "") {
    FlowForm& form = StartStageSelectGame(moreSettings);
    setUp(form.Records);
    Serve(form);
    ClearStage(form);
    EXPECT_EQ(form.Frame.ScreenState, ScreenStageClear);
    Click(160, 120);
    EXPECT_EQ(form.Frame.ScreenState, ScreenNameEntry);
    Frame();
    return form;
  }
  FlowForm& StageSelectAtNameEntry(const std::string& moreSettings = "") {
    return StageSelectWithRecordsAtNameEntry([](RecordsImage&) {}, moreSettings);
  }

  // The test theme's records as the file on disk has them; the file must be good.
  RecordsImage RecordsOnDisk() {
    RecordsImage image = InitialRecordsImage();
    EXPECT_TRUE(LoadRecords(dir_.string() + "/", "quick", image));
    return image;
  }
  std::string Settings() { return ReadFile(dir_ / "pelmora.ini"); }
};

TEST_F(NameEntryTest, ANormalGamesNameIsTypedAndStoredInTheRecordsFileAndTheSettings) {
  FlowForm& form = NormalGameAtNameEntry();
  EXPECT_EQ(form.NameEntry.NameCursor, 1);
  EXPECT_EQ(Music(form), "nameentry.mid");
  const GameResult best = form.Flow.GameBest;
  ASSERT_GT(best.Score, 100);

  EXPECT_TRUE(TextAt(form, "- Name Entry -", 1, 1));
  EXPECT_TRUE(TextAt(form, "Prev", 4, 23));
  EXPECT_TRUE(TextAt(form, "Next", 10, 23));
  EXPECT_TRUE(TextAt(form, "OK", 32, 23));
  EXPECT_TRUE(TextAt(form, "Score  :", 10, 4));
  const std::string score = std::to_string(best.Score);
  EXPECT_TRUE(TextAt(form, score, 29 - static_cast<int32_t>(score.size()), 4));
  EXPECT_TRUE(TextAt(form, "Time   :", 10, 6));
  EXPECT_TRUE(TextAt(form, "Broken :", 10, 8));
  EXPECT_TRUE(TextAt(form, "2", 28, 8));
  // No name in the settings: the default, its first character under the cursor mark.
  EXPECT_TRUE(TextAt(form, "BCDEFGH", 17, 10));
  EXPECT_FALSE(TextAt(form, "A", 16, 10));
  // The grid: "0" first, then every code to 127, two columns apart.
  EXPECT_TRUE(TextAt(form, "0", 4, 13));
  EXPECT_TRUE(TextAt(form, "P", 4, 17));
  EXPECT_TRUE(TextAt(form, "z", 24, 21));

  Type("Pl@yer_1");
  EXPECT_EQ(form.LastPlayed(), seChoice);
  EXPECT_EQ(form.Settings.NameEntry, "Pl@yer_1");
  EXPECT_EQ(form.NameEntry.NameCursor, 8);
  Frame();
  EXPECT_TRUE(TextAt(form, "Pl@yer_", 16, 10));
  // Nothing is written before "OK".
  EXPECT_EQ(RecordNameText(RecordsOnDisk().NormalTable[0].Name), "AAAAAAAA");

  Ok();
  EXPECT_EQ(form.LastPlayed(), seEnter);
  EXPECT_EQ(form.Frame.ScreenState, ScreenToTitle);
  EXPECT_EQ(Music(form), "");
  const RecordsImage disk = RecordsOnDisk();
  EXPECT_EQ(RecordNameText(disk.NormalTable[0].Name), "Pl@yer_1");
  EXPECT_EQ(disk.NormalTable[0].Score, best.Score);
  EXPECT_EQ(disk.NormalTable[0].StagesCleared, best.StagesCleared);
  EXPECT_EQ(disk.NormalTable[0].BlocksBroken, 2);
  EXPECT_EQ(disk.NormalTable[0].TimeMs, best.TimeMs);
  EXPECT_EQ(RecordNameText(disk.NormalTable[1].Name), "AAAAAAAA");
  EXPECT_EQ(disk.NormalTable[9].BlocksBroken, 9);  // the old tenth dropped out
  EXPECT_NE(Settings().find("NameEntry=Pl@yer_1"), std::string::npos);
  Frame();
  EXPECT_EQ(form.Frame.ScreenState, ScreenTitle);
  EXPECT_EQ(form.Flow.GameMode, NoGame);
}

TEST_F(NameEntryTest, AStageSelectResultBeatingBothRecordsIsStoredInBothTables) {
  FlowForm& form = StageSelectAtNameEntry();
  EXPECT_EQ(form.NameEntry.NameCursor, 1);
  EXPECT_EQ(Music(form), "nameentry.mid");
  const ScoreState s = form.Play.Score;
  EXPECT_TRUE(TextAt(form, "Score   :", 10, 4));
  const std::string score = std::to_string(s.Score);
  EXPECT_TRUE(TextAt(form, score, 29 - static_cast<int32_t>(score.size()), 4));
  EXPECT_TRUE(TextAt(form, "Time    :", 10, 6));
  EXPECT_TRUE(TextAt(form, "Max Hit :", 10, 8));
  const std::string maxHit = std::to_string(s.MaxHit);
  EXPECT_TRUE(TextAt(form, maxHit, 29 - static_cast<int32_t>(maxHit.size()), 8));

  Type("Ann");  // three characters replaced, the rest of the offered name kept
  Ok();
  EXPECT_EQ(form.LastPlayed(), seEnter);
  EXPECT_EQ(form.Frame.ScreenState, ScreenRetry);
  EXPECT_EQ(Music(form), "game1.mid");  // the stage music again
  const RecordsImage disk = RecordsOnDisk();
  for (const StageRecord* e : {&disk.StageScoreTable[0], &disk.StageTimeTable[0]}) {
    EXPECT_EQ(RecordNameText(e->Name), "AnnDEFGH");
    EXPECT_EQ(e->Score, s.Score);
    EXPECT_EQ(e->MaxHit, s.MaxHit);
    EXPECT_EQ(e->TimeMs, s.ElapsedMs);
  }
  EXPECT_EQ(RecordNameText(disk.StageScoreTable[1].Name), "AAAAAAAA");
  EXPECT_EQ(disk.NormalTable[0].Score, 100);  // the normal table as it was
  EXPECT_NE(Settings().find("NameEntry=AnnDEFGH"), std::string::npos);

  Frame();
  EXPECT_TRUE(TextAt(form, "Retry?", 11, 20));
  Click(124, 178);  // "No"
  EXPECT_EQ(form.Frame.ScreenState, ScreenStageSelect);
}

TEST_F(NameEntryTest, AStageSelectResultBeatingOnlyTheTimeRecordChangesOnlyThatEntry) {
  FlowForm& form = StageSelectWithRecordsAtNameEntry(
      [](RecordsImage& records) { records.StageScoreTable[0].Score = 1000000; });
  ASSERT_FALSE(form.StageEnd.NewScoreRecord);
  ASSERT_TRUE(form.StageEnd.NewTimeRecord);
  Type("T");
  Ok();
  EXPECT_EQ(form.Frame.ScreenState, ScreenRetry);
  const RecordsImage disk = RecordsOnDisk();
  EXPECT_EQ(RecordNameText(disk.StageScoreTable[0].Name), "AAAAAAAA");
  EXPECT_EQ(disk.StageScoreTable[0].Score, 1000000);
  EXPECT_EQ(RecordNameText(disk.StageTimeTable[0].Name), "TBCDEFGH");
  EXPECT_EQ(disk.StageTimeTable[0].TimeMs, form.Play.Score.ElapsedMs);
}

TEST_F(NameEntryTest, TheCursorStaysOnTheLastCharacterAndPrevAndNextStopAtTheEnds) {
  FlowForm& form = StageSelectAtNameEntry();
  // Nine clicks from the first character: all eight filled, the last overwritten again.
  for (int32_t n = 0; n < 9; ++n) Type('9');
  EXPECT_EQ(form.Settings.NameEntry, "99999999");
  EXPECT_EQ(form.NameEntry.NameCursor, 8);
  Type('a');
  EXPECT_EQ(form.Settings.NameEntry, "9999999a");
  EXPECT_EQ(form.NameEntry.NameCursor, 8);

  // "Next" at the end changes nothing but the sound.
  form.Played.clear();
  Next();
  EXPECT_EQ(form.Played, std::vector<int32_t>{seChoice});
  EXPECT_EQ(form.NameEntry.NameCursor, 8);
  EXPECT_EQ(form.Settings.NameEntry, "9999999a");

  Prev();
  EXPECT_EQ(form.NameEntry.NameCursor, 7);
  Type('Z');
  EXPECT_EQ(form.Settings.NameEntry, "999999Za");
  EXPECT_EQ(form.NameEntry.NameCursor, 8);
  for (int32_t n = 0; n < 7; ++n) Prev();
  EXPECT_EQ(form.NameEntry.NameCursor, 1);
  form.Played.clear();
  Prev();  // at the first character: the sound alone
  EXPECT_EQ(form.Played, std::vector<int32_t>{seChoice});
  EXPECT_EQ(form.NameEntry.NameCursor, 1);
  Next();
  EXPECT_EQ(form.NameEntry.NameCursor, 2);
  Frame();  // the mark over the second character now
  EXPECT_TRUE(TextAt(form, "9", 16, 10));
  EXPECT_FALSE(TextAt(form, "9", 17, 10));
  Type('~');
  EXPECT_EQ(form.Settings.NameEntry, "9~9999Za");
  EXPECT_EQ(form.NameEntry.NameCursor, 3);

  // "OK" is the only way out: Escape and clicks beside the items do nothing.
  form.Played.clear();
  Escape();
  Click(300, 20);
  Click(42, 108);   // between two cells of the grid
  Click(140, 186);  // between "Next" and "OK"
  Frames(3);
  EXPECT_TRUE(form.Played.empty());
  EXPECT_EQ(form.Frame.ScreenState, ScreenNameEntry);
  EXPECT_EQ(form.Settings.NameEntry, "9~9999Za");
  Ok();
  EXPECT_EQ(form.Frame.ScreenState, ScreenRetry);
  EXPECT_EQ(RecordNameText(RecordsOnDisk().StageTimeTable[0].Name), "9~9999Za");
}

TEST_F(NameEntryTest, TheNameInTheSettingsIsOfferedAndTheNameEnteredIsOfferedAfterARestart) {
  FlowForm& form = StageSelectAtNameEntry("[Game]\nNameEntry=BOB\n");
  EXPECT_EQ(form.Settings.NameEntry, "BOB     ");  // made eight characters long
  EXPECT_TRUE(TextAt(form, "OB", 17, 10));
  Type("R");
  Ok();
  EXPECT_NE(Settings().find("NameEntry=ROB"), std::string::npos);
  EXPECT_EQ(RecordNameText(RecordsOnDisk().StageScoreTable[0].Name), "ROB     ");

  // A second run of the game on the same folder; its shutdown save leaves the name alone.
  app_.reset();
  EXPECT_NE(Settings().find("NameEntry=ROB"), std::string::npos);
  auto system = std::make_unique<platform::HeadlessWindowSystem>(1000);
  system_ = system.get();
  app_ = std::make_unique<platform::Application>(std::move(system));
  TForm1& next = Start();
  EXPECT_EQ(next.Settings.NameEntry, "ROB     ");
  EXPECT_EQ(next.NameEntry.NameCursor, 1);
}

TEST_F(NameEntryTest, ATooLongNameInTheSettingsIsCutToEight) {
  FlowForm& form = StageSelectAtNameEntry("[Game]\nNameEntry=ABCDEFGHIJKL\n");
  EXPECT_EQ(form.Settings.NameEntry, "ABCDEFGH");
  Ok();
  EXPECT_EQ(RecordNameText(RecordsOnDisk().StageScoreTable[0].Name), "ABCDEFGH");
  EXPECT_NE(Settings().find("NameEntry=ABCDEFGH"), std::string::npos);
  EXPECT_EQ(Settings().find("NameEntry=ABCDEFGHI"), std::string::npos);
}

TEST_F(NameEntryTest, AnAllClearThatQualifiesWithoutRankingInsertsNothingButWritesAll) {
  FlowForm& form = PlayToTheAllClear();
  // The tenth entry: the same final score, more blocks broken, a shorter time. The all clear
  // lets the result through for its fewer blocks; the ranking puts the time first.
  NormalRecord& tenth = form.Records.NormalTable[kNormalRecords - 1];
  tenth.Score = form.Play.Score.Score + form.Play.Score.TimeBonus;
  tenth.BlocksBroken = form.Play.Field.BlocksBroken + 1;
  tenth.TimeMs = form.Play.Score.ElapsedMs - 1;
  const RecordsImage before = form.Records;
  Click(160, 120);
  ASSERT_EQ(form.Frame.ScreenState, ScreenNameEntry);
  Frame();
  Type("Q");
  Ok();
  EXPECT_EQ(form.Frame.ScreenState, ScreenToTitle);
  const RecordsImage disk = RecordsOnDisk();  // written all the same
  for (int32_t i = 0; i < kNormalRecords; ++i) {
    EXPECT_EQ(RecordNameText(disk.NormalTable[i].Name), RecordNameText(before.NormalTable[i].Name));
    EXPECT_EQ(disk.NormalTable[i].Score, before.NormalTable[i].Score);
    EXPECT_EQ(disk.NormalTable[i].BlocksBroken, before.NormalTable[i].BlocksBroken);
    EXPECT_EQ(disk.NormalTable[i].TimeMs, before.NormalTable[i].TimeMs);
  }
  EXPECT_NE(Settings().find("NameEntry=QBCDEFGH"), std::string::npos);
}

TEST_F(NameEntryTest, ARecordsFileThatCannotBeWrittenIsOneLineAndTheGameGoesOn) {
  FlowForm& form = StageSelectAtNameEntry();
  // A folder where the records file should be: it cannot be replaced.
  const fs::path file = dir_ / "record" / "quick.urd";
  fs::remove(file);
  fs::create_directory(file);
  Type("W");
  ::testing::internal::CaptureStderr();
  Ok();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("pelmora: ", 0), 0u) << err;
  EXPECT_NE(err.find("quick.urd"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(form.Frame.ScreenState, ScreenRetry);
  EXPECT_EQ(Music(form), "game1.mid");
  // The record stays in memory; the name goes with the records, so it is not written.
  EXPECT_EQ(RecordNameText(form.Records.StageScoreTable[0].Name), "WBCDEFGH");
  EXPECT_EQ(Settings().find("NameEntry"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(file));
  Frame();
  EXPECT_TRUE(TextAt(form, "Retry?", 11, 20));
}

}  // namespace
}  // namespace pelmora::testing
