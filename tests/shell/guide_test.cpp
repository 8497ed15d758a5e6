// The guide: opened with F1 over the title, the option screen and the pause, its second page,
// closed by a key or a click that goes no further; while it shows no frame runs, and the game
// goes on afterwards exactly as it would have without it. Its lines stay inside its panel in
// both languages, and a golden picture of its first page in each.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "flow_rig.h"
#include "platform/text/freetype_text_renderer.h"
#include "platform/text/text_renderer.h"
#include "platform/text/text_width.h"
#include "shell/texts.h"
#include "tests/game_screen/golden.h"

namespace pelmora::testing {
namespace {

using platform::MouseButton;

std::vector<uint32_t> Pixels(TForm1& form) {
  display::TVexaSurface& work = *form.WorkScreen();
  std::vector<uint32_t> pixels;
  pixels.reserve(320 * 240);
  for (int32_t y = 0; y < 240; ++y)
    for (int32_t x = 0; x < 320; ++x) pixels.push_back(work.GetPixel(x, y));
  return pixels;
}

// What a frame counts or changes, whatever screen it is.
using Counters = std::tuple<uint8_t, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t,
                            uint32_t, bool, bool, int32_t, int32_t>;
Counters CountersOf(TForm1& form) {
  return {form.Frame.ScreenState,      form.Frame.ScreenFrame,    form.Frame.PulseCounter,
          form.Frame.FramesThisSecond, form.Menu.BackdropScroll,  form.Frame.FpsTimerStart,
          form.Frame.LastFrameTick,    form.Replays.Frame(),      form.Input.EscapeRequested,
          form.Input.LeftButtonDown,   form.Play.Score.ElapsedMs, form.Menu.OptionPage};
}

enum class Place { Title, Option, Pause };

struct RoundTrip {
  Place place;
  bool closedByClick;
  int32_t x, y;  // the pointer, over an item that a click reaching the screen would take
};

void PrintTo(const RoundTrip& c, std::ostream* os) {
  *os << (c.place == Place::Title    ? "title"
          : c.place == Place::Option ? "option"
                                     : "pause")
      << (c.closedByClick ? ", closed by a click" : ", closed by Escape");
}

class GuideTest : public FlowRig {
 protected:
  FlowForm& StartAt(Place place, const std::string& settings = "") {
    if (place == Place::Pause) {
      FlowForm& form = StartNormalGame(settings);
      Serve(form);
      Frames(3);
      Escape();
      EXPECT_EQ(form.Frame.ScreenState, ScreenPause);
      return form;
    }
    FlowForm& form = StartFlow(settings);
    Frame();
    if (place == Place::Option) {
      Click(120, 162);
      EXPECT_EQ(form.Frame.ScreenState, ScreenOption);
    }
    return form;
  }
  void Key(uint16_t key) {
    system_->PushKey(key);
    app_->ProcessMessages();
  }
  // A turn of the idle call that runs no frame: the guide is shown and the game waits.
  void GuideTurn() { EXPECT_TRUE(app_->Idle()); }

  // The place, the pointer on its item, and then `frames` frames, with the guide opened,
  // paged, moved over and closed before them when `guide` is set: the pictures of those frames.
  std::vector<std::vector<uint32_t>> Play(const RoundTrip& c, bool guide, int32_t frames) {
    FlowForm& form = StartAt(c.place);
    MoveMouse(c.x, c.y);
    Frame();
    if (guide) {
      const std::vector<uint32_t> below = Pixels(form);
      const Counters counted = CountersOf(form);
      Key(kKeyF1);
      EXPECT_TRUE(form.GuideShown());
      GuideTurn();
      EXPECT_TRUE(TextAt(form, "- Guide -", 1, 1));
      EXPECT_TRUE(TextAt(form, "1/2", 36, 1));
      MoveMouse(250, 40);  // the pointer moves over the guide
      GuideTurn();
      Key(kKeyF1);
      GuideTurn();
      EXPECT_TRUE(form.GuideShown());
      EXPECT_TRUE(TextAt(form, "2/2", 36, 1));
      Key(16);  // Shift alone neither closes nor turns
      GuideTurn();
      EXPECT_TRUE(TextAt(form, "2/2", 36, 1));
      MoveMouse(c.x, c.y);
      if (c.closedByClick) {
        // Pressed; it is released only after the next frame has seen the button.
        system_->PushMouseDown(MouseButton::Left, c.x, c.y);
        app_->ProcessMessages();
      } else {
        Key(27);
      }
      EXPECT_FALSE(form.GuideShown());
      EXPECT_FALSE(app_->Terminated());
      // The screen below as it was, and nothing counted.
      EXPECT_TRUE(Pixels(form) == below);
      EXPECT_EQ(CountersOf(form), counted);
    }
    std::vector<std::vector<uint32_t>> pictures;
    for (int32_t i = 0; i < frames; ++i) {
      Frame();
      pictures.push_back(Pixels(form));
      if (guide && c.closedByClick && i == 0) {
        system_->PushMouseUp(MouseButton::Left, c.x, c.y);
        app_->ProcessMessages();
      }
    }
    EXPECT_EQ(form.Frame.ScreenState, c.place == Place::Title    ? ScreenTitle
                                      : c.place == Place::Option ? ScreenOption
                                                                 : ScreenPause);
    return pictures;
  }
};

class GuideRoundTrip : public GuideTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(GuideRoundTrip, ShowsOverTheScreenAndLeavesItAsItWas) {
  const RoundTrip& c = GetParam();
  const auto with = Play(c, true, 4);
  TearDown();
  SetUp();
  const auto without = Play(c, false, 4);
  ASSERT_EQ(with.size(), without.size());
  for (size_t i = 0; i < with.size(); ++i) EXPECT_TRUE(with[i] == without[i]) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(Places, GuideRoundTrip,
                         ::testing::Values(RoundTrip{Place::Title, false, 120, 162},
                                           RoundTrip{Place::Title, true, 120, 162},
                                           RoundTrip{Place::Option, false, 84, 34},
                                           RoundTrip{Place::Option, true, 20, 226},
                                           RoundTrip{Place::Pause, false, 100, 116},
                                           RoundTrip{Place::Pause, true, 100, 116}));

TEST_F(GuideTest, ClosesAfterItsLastPage) {
  FlowForm& form = StartAt(Place::Title);
  Key(kKeyF1);
  GuideTurn();
  Key(kKeyF1);
  GuideTurn();
  EXPECT_TRUE(form.GuideShown());
  Key(kKeyF1);
  EXPECT_FALSE(form.GuideShown());
  Frame();  // frames run again
  EXPECT_TRUE(form.OpenGuide());
  EXPECT_EQ(form.Guide.Page, 0);  // opened again on its first page
}

// In play, F1 is no key of the game's: no guide, and the frames go on.
TEST_F(GuideTest, NotOverPlay) {
  FlowForm& form = StartNormalGame();
  Serve(form);
  const int32_t elapsed = form.Play.Score.ElapsedMs;
  Key(kKeyF1);
  EXPECT_FALSE(form.GuideShown());
  Frame();
  EXPECT_GT(form.Play.Score.ElapsedMs, elapsed);
  EXPECT_FALSE(form.OpenGuide());
}

// The text drawing's calls, with where each went.
class RecordingText : public text::TextRenderer {
 public:
  void DrawText(const video::SurfaceDesc&, int32_t x, int32_t y, const std::string& text,
                const text::TextFont&, uint32_t) override {
    drawn.emplace_back(text, x, y);
  }
  std::vector<std::tuple<std::string, int32_t, int32_t>> drawn;
};

class GuideLines : public GuideTest, public ::testing::WithParamInterface<Language> {};

// Every line of both pages ends inside the panel (to 318, less the margin the lines start with),
// and no line runs into the next one on its row (a tech's line into the next tech's icon, a
// file's name into what it holds). The game folder, longer than a line here, shows its end.
TEST_P(GuideLines, StayInsideThePanel) {
  const std::string language = GetParam() == Language::Japanese ? "ja" : "en";
  FlowForm& form = StartAt(Place::Title, "[Other]\nLanguage=" + language + "\n");
  RecordingText recording;
  form.SetTextRenderer(&recording);
  Key(kKeyF1);
  for (int32_t page = 0; page < kGuidePages; ++page) {
    recording.drawn.clear();
    GuideTurn();
    // Each line is drawn twice, its grey copy a pixel to the right first: the white ones.
    std::vector<std::tuple<int32_t, int32_t, int32_t, std::string>> lines;  // y, x, end, text
    for (size_t i = 1; i < recording.drawn.size(); i += 2) {
      const auto& [text, x, y] = recording.drawn[i];
      lines.emplace_back(y, x, x + 6 * text::HalfWidthCells(text), text);
    }
    std::sort(lines.begin(), lines.end());
    ASSERT_GE(lines.size(), 10u);
    for (size_t i = 0; i < lines.size(); ++i) {
      const auto& [y, x, end, text] = lines[i];
      SCOPED_TRACE(text);
      EXPECT_LE(end, 313);
      EXPECT_LE(y + 12, 238);
      if (i + 1 < lines.size() && std::get<0>(lines[i + 1]) == y) {
        const int32_t next = std::get<1>(lines[i + 1]);
        EXPECT_LE(end, next - (page == 0 ? 22 : 6));
      }
    }
    if (page == 1) {
      const std::string folder = form.Startup.AppDir;
      ASSERT_GT(text::HalfWidthCells(folder), 49);
      bool shown = false;
      for (const auto& [y, x, end, text] : lines) {
        if (text.rfind("...", 0) != 0) continue;
        shown = shown || (folder.size() >= text.size() - 3 &&
                          folder.compare(folder.size() - (text.size() - 3), std::string::npos,
                                         text.substr(3)) == 0);
      }
      EXPECT_TRUE(shown) << folder;
    }
    Key(kKeyF1);
  }
  EXPECT_FALSE(form.GuideShown());
  form.SetTextRenderer(nullptr);
}

// The first page over the title, drawn with the game's font.
TEST_P(GuideLines, FirstPageMatchesItsPicture) {
  auto font = text::FreeTypeTextRenderer::Open(
      text::FindFonts({text::kSystemFontPattern, text::kSystemFontFamily}),
      text::kSystemFontPixels);
  ASSERT_TRUE(font && (font->Font().family == "IPAGothic" || font->Font().family == "IPAゴシック"))
      << "IPAGothic not found: install fonts-ipafont-gothic";
  const bool ja = GetParam() == Language::Japanese;
  FlowForm& form = StartAt(Place::Title, ja ? "[Other]\nLanguage=ja\n" : "[Other]\nLanguage=en\n");
  form.SetTextRenderer(font.get());
  MoveMouse(300, 218);
  Key(kKeyF1);
  GuideTurn();
  EXPECT_TRUE(MatchesGolden(CaptureSurface(*form.WorkScreen()), ja ? "guide_ja" : "guide_en"));
  form.SetTextRenderer(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Languages, GuideLines,
                         ::testing::Values(Language::Japanese, Language::English),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           return info.param == Language::Japanese ? "Japanese" : "English";
                         });

}  // namespace
}  // namespace pelmora::testing
