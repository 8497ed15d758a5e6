// The game's side of replays: what the director reads of the game and lays down in it, the
// start state a stage's start screen begins from, and entering a replay's start to watch it.
#include <algorithm>
#include <string>
#include <vector>

#include "display/vexa.h"
#include "flow/stage_set_format.h"
#include "platform/app/application.h"
#include "platform/app/printable.h"
#include "shell/main.h"
#include "shell/settings_table.h"

namespace pelmora {

namespace {

// Every part of the form's state a stage's start screen begins from that a replay keeps as it
// is, paired with its place in the start state: f(form's field, start's field). Recording
// copies one way, watching the other. The state of play, the settings and the input are
// taken apart (StageStartNow, EnterStageStart).
template <class Form, class Start, class F>
void VisitFormStart(Form& form, Start& s, F&& f) {
  f(form.Flow, s.Flow);
  f(form.Frame.ScreenFrame, s.ScreenFrame);
  f(form.Frame.PulseCounter, s.PulseCounter);
  f(form.Menu.BackdropScroll, s.BackdropScroll);
  f(form.Menu.OptionPage, s.OptionPage);
  f(form.StageEnd.NewScoreRecord, s.NewScoreRecord);
  f(form.StageEnd.NewTimeRecord, s.NewTimeRecord);
  f(form.Random.RandSeed, s.RandSeed);
  f(form.CurrentWallPicture, s.WallPicture);
  f(form.Records.NormalTable[0].Score, s.NormalBestScore);
  // The stage's records as the panel shows them (Flow is paired first).
  const size_t stage =
      static_cast<size_t>(std::clamp(form.Flow.CurrentStage, 0, kStageRecords - 1));
  auto& best = form.Records.StageScoreTable[stage];
  auto& fastest = form.Records.StageTimeTable[stage];
  f(best.Score, s.ScoreRecord.Score);
  f(best.MaxHit, s.ScoreRecord.MaxHit);
  f(best.TimeMs, s.ScoreRecord.TimeMs);
  f(fastest.Score, s.TimeRecord.Score);
  f(fastest.MaxHit, s.TimeRecord.MaxHit);
  f(fastest.TimeMs, s.TimeRecord.TimeMs);
}

// The settings that are the watcher's own (the table says which): how the picture reaches the
// screen, how it sounds, the frame-rate display and the name.
void KeepOwnSettings(const GameSettings& own, GameSettings& s) {
  for (const SettingRow& r : SettingsTable()) {
    if (!r.WatchersOwn) continue;
    if (r.Flag) s.*r.Flag = own.*r.Flag;
    if (r.Number) s.*r.Number = own.*r.Number;
    if (r.Text) s.*r.Text = own.*r.Text;
  }
}

}  // namespace

uint8_t TForm1::CurrentScreen() const {
  return Frame.ScreenState;
}

ReplayInput TForm1::InputNow() const {
  return CaptureInput(Input, Frame.CurrentFps);
}

void TForm1::LayDownInput(const ReplayInput& input, const std::vector<uint8_t>& techKeys) {
  ApplyInput(input, Input, Frame.CurrentFps);
  for (uint8_t tech : techKeys) SelectTechByKey(tech);
}

ReplayOutcome TForm1::OutcomeNow() const {
  return OutcomeOf(Play, Flow, Frame.ScreenState);
}

bool TForm1::ProgramEnding() const {
  return App().Terminated();
}

bool TForm1::RecordsStagePlay() const {
  return !Editor.TestPlaying();
}

ReplayStart TForm1::StageStartNow() const {
  if (Themes.CurrentTheme < 0 || Themes.CurrentTheme > Themes.LastThemeIndex)
    throw EReplayError("no theme is chosen");
  ReplayStart s;
  s.Theme = Themes.ThemeList[Themes.CurrentTheme].FileName;
  s.ThemeDigest = StageSetDigest(Themes.StageSet.Bytes.data(), Themes.StageSet.Bytes.size());
  VisitFormStart(*this, s, [](const auto& form, auto& start) { start = form; });
  s.Play = Play;
  s.Input = InputNow();
  s.Settings = Settings;
  s.Settings.NameEntry.clear();
  // Only what the stage's layout and the serve reset make, and what carries over: watching
  // builds it the same way, so this start is one the game can reach.
  const PlayState rebuilt =
      StageStartPlay(Play, Themes.StageSet.Stages(Flow.CurrentStage), Flow.CurrentStage);
  if (DigestPlayState(rebuilt) != DigestPlayState(Play))
    throw EReplayError("the stage's start is not the stage as laid out");
  Replay check;
  check.Start = s;
  const std::vector<uint8_t> bytes = EncodeReplay(check);
  DecodeReplay(bytes.data(), bytes.size());  // every value within what a replay accepts
  return s;
}

std::string TForm1::StartReplay(const std::string& path) {
  if (!Startup.Completed) return "the game did not start";
  Replay replay;
  try {
    replay = ReadReplayFile(path);
  } catch (const EReplayError& e) {
    return e.what();
  }
  const ReplayStart& s = replay.Start;

  // The theme is the watcher's own copy, found by name and known to be the same by its digest.
  int32_t theme = -1;
  for (int32_t i = 0; i <= Themes.LastThemeIndex; ++i)
    if (Themes.ThemeList[i].FileName == s.Theme) theme = i;
  if (theme < 0) return "its theme " + Printable(s.Theme) + " is not in stage/";
  StageSetRecord stageSet;
  try {
    LoadStageSet(Startup.AppDir, s.Theme, stageSet);
  } catch (const EThemeError& e) {
    return e.what();
  }
  if (StageSetDigest(stageSet.Bytes.data(), stageSet.Bytes.size()) != s.ThemeDigest)
    return "its theme " + Printable(s.Theme) + " here is not the one it was played on";
  if (s.Flow.CurrentStage > stageSet.LastStage())
    return "its stage is not in the theme " + Printable(s.Theme);

  Themes.CurrentTheme = theme;
  Themes.StageSet = stageSet;
  Records = InitialRecordsImage();
  VisitFormStart(*this, replay.Start, [](auto& form, const auto& start) { form = start; });
  Play = StageStartPlay(s.Play, stageSet.Stages(s.Flow.CurrentStage), s.Flow.CurrentStage);
  Frame.ScreenState = ScreenStageStart;
  Frame.PauseReturnScreen = ScreenPlay;  // the pause sets it before anything reads it
  Input = InputState{};
  ApplyInput(s.Input, Input, Frame.CurrentFps);

  // The rules and the picture follow the recording's settings; how the picture reaches the
  // screen and how it sounds stay the player's.
  const GameSettings own = Settings;
  Settings = s.Settings;
  KeepOwnSettings(own, Settings);
  ApplyDerivedSettings();
  LoadWallPicture(s.WallPicture);
  // The stage's music, drawn without touching the recorded random numbers.
  SelectBgm();
  Random.RandSeed = s.RandSeed;

  Replays.Watch(std::move(replay));
  return "";
}

}  // namespace pelmora
