// The guide: two pages of help over the menus and the pause, opened with F1. The first page has
// the controls, what the option screen's clicks do, every tech beside its icon and how scoring
// goes; the second the game's files and where they are. It is drawn over the last frame as a
// large help line (the same panel, the same text) with the sprite font's title. While it shows
// no frame runs, so nothing moves, no time or frame is counted and a recording takes nothing
// of it.
#include <string>
#include <string_view>

#include "display/vexa_surface.h"
#include "draw/show_help.h"
#include "platform/app/application.h"
#include "platform/app/printable.h"
#include "platform/text/text_width.h"
#include "platform/text/utf8.h"
#include "shell/main.h"

namespace pelmora {

namespace {

constexpr video::Rect kWholeScreen{0, 0, 320, 240};

// The panel, and the lines inside it: 51 half-width cells from the left margin.
constexpr int32_t kPanelLeft = 2, kPanelTop = 2, kPanelRight = 318, kPanelBottom = 238;
constexpr int32_t kMargin = 7;
constexpr int32_t kTextRight = kPanelRight - (kMargin - kPanelLeft);
constexpr int32_t kLineHeight = 12;
constexpr int32_t kFooterY = 216;
// The second page: a file's name, and what it holds from this column on.
constexpr int32_t kGuideFileColumn = kMargin + 13 * draw::kHelpCellPixels;

// Shift, Ctrl and Alt pressed alone: the start of a combination (Alt+Enter switches the
// window), not a key of their own.
constexpr uint16_t kKeyShift = 16, kKeyCtrl = 17, kKeyAlt = 18;

// The end of `text` that fits in `cells` half-width cells, after "..." when anything was cut.
std::string TailInCells(const std::string& text, int32_t cells) {
  int32_t left = text::HalfWidthCells(text);
  if (left <= cells) return text;
  size_t start = 0;
  while (start < text.size() && left > cells - 3) {
    const size_t length = text::DecodeUtf8(text, start).length;
    left -= text::HalfWidthCells(std::string_view(text).substr(start, length));
    start += length;
  }
  return "..." + text.substr(start);
}

}  // namespace

bool TForm1::GuideOffered(uint8_t screen) {
  switch (screen) {
    case ScreenTitle:
    case ScreenThemeSelect:
    case ScreenStageSelect:
    case ScreenRecordView:
    case ScreenOption:
    case ScreenPause:
    case ScreenRetry:
    case ScreenNameEntry:
      return true;
    default:
      return false;
  }
}

bool TForm1::OpenGuide() {
  if (Guide.Shown) {
    if (++Guide.Page >= kGuidePages) CloseGuide();
    return true;
  }
  // A replay being watched plays on: its screens are the recording's.
  if (!Startup.Completed || !WorkScreen_ || Replays.Playing() || App().Terminated() ||
      !GuideOffered(Frame.ScreenState))
    return false;
  Guide.Shown = true;
  Guide.Page = 0;
  Guide.Captured = false;
  Guide.OpenedAt = App().TickCount();
  return true;
}

void TForm1::CloseGuide() {
  if (!Guide.Shown) return;
  Guide.Shown = false;
  // The screen below as it was, until the next frame draws the next one.
  if (Guide.Captured)
    WorkScreen_->BltFast(Guide.Below.get(), 0, 0, kWholeScreen, video::kBltFastWait);
  Guide.Captured = false;
  // The time it showed is no time of the game's: the frame rate is measured and the frames are
  // paced as though it had never opened.
  const uint32_t shown = App().TickCount() - Guide.OpenedAt;
  Frame.FpsTimerStart += shown;
  Frame.LastFrameTick += shown;
}

bool TForm1::GuideTakesKey(uint16_t key) {
  if (!Guide.Shown) return false;
  if (key == kKeyShift || key == kKeyCtrl || key == kKeyAlt) return true;
  if (key == kKeyF1) {
    OpenGuide();  // the next page, or closed after the last
  } else {
    CloseGuide();
  }
  return true;
}

bool TForm1::GuideTakesClick() {
  if (!Guide.Shown) return false;
  CloseGuide();
  return true;
}

void TForm1::ShowGuide() {
  if (!WorkScreen_) return;
  if (!Guide.Below) Guide.Below = display::TVexaSurface::CreateInSystemMemory(*vexa1_, 320, 240, 0);
  if (!Guide.Captured) {
    // The last frame, as it was presented.
    Guide.Below->BltFast(WorkScreen_.get(), 0, 0, kWholeScreen, video::kBltFastWait);
    Guide.Captured = true;
  }
  WorkScreen_->BltFast(Guide.Below.get(), 0, 0, kWholeScreen, video::kBltFastWait);
  DrawGuidePage();
  DrawPointer();
  Present();
}

void TForm1::DrawGuidePage() {
  const auto line = [this](Phrase phrase, int32_t x, int32_t y) {
    draw::DrawHelpText(Kit, *textRenderer_, Say(Lang, phrase), x, y);
  };
  draw::DrawHelpPanel(Kit, kPanelLeft, kPanelTop, kPanelRight, kPanelBottom);
  draw::DrawText(Kit, "- Guide -", 1, 1, 255);
  draw::DrawTextRight(Kit, std::to_string(Guide.Page + 1) + "/" + std::to_string(kGuidePages), 39,
                      1, 255);

  if (Guide.Page == 0) {
    int32_t y = 20;
    for (Phrase p : {Phrase::GuideMouse, Phrase::GuideLeftButton, Phrase::GuideRightButton,
                     Phrase::GuideTechKeys, Phrase::GuideOtherKeys, Phrase::GuidePad}) {
      line(p, kMargin, y);
      y += kLineHeight;
    }
    line(Phrase::GuideOptionClicks, kMargin, y + 2);
    // The techs two to a row, each after its icon.
    constexpr Phrase kTechs[kTechCount] = {Phrase::GuideRedBall,    Phrase::GuideThreeBalls,
                                           Phrase::GuideWideBar,    Phrase::GuideGuide,
                                           Phrase::GuideSevenBalls, Phrase::GuideShot,
                                           Phrase::GuideDoubleGauge};
    for (int32_t t = 0; t < kTechCount; ++t) {
      const int32_t x = t % 2 == 0 ? 10 : 162;
      const int32_t top = 110 + 18 * (t / 2);
      draw::DrawSprite(Kit, x, top, 255, Kit.VisualEffect, Kit.Rects.TechIconRects[t],
                       draw::kModeAdd, true, false);
      line(kTechs[t], x + 20, top + 2);
    }
    line(Phrase::GuideChain, kMargin, 186);
    line(Phrase::GuideChainMore, kMargin, 186 + kLineHeight);
  } else {
    line(Phrase::GuideFolder, kMargin, 20);
    const int32_t pathX = kMargin + 6;
    const std::string folder = Printable(Startup.AppDir);
    draw::DrawHelpText(Kit, *textRenderer_,
                       TailInCells(folder, (kTextRight - pathX) / draw::kHelpCellPixels), pathX,
                       32);
    struct File {
      const char* name;
      Phrase what;
    };
    constexpr File kFiles[] = {
        {"pelmora.ini", Phrase::GuideSettingsFile},
        {"record/", Phrase::GuideRecords},
        {"replay/", Phrase::GuideReplays},
        {"snap*.bmp", Phrase::GuideScreenshots},
        {"stage/", Phrase::GuideThemes},
        {"wall/", Phrase::GuideWalls},
        {"midi/", Phrase::GuideMusic},
        {"vexa.debug", Phrase::GuideDisplayLog},
        {"murio.debug", Phrase::GuideSoundLog},
    };
    int32_t y = 50;
    for (const File& f : kFiles) {
      draw::DrawHelpText(Kit, *textRenderer_, f.name, kMargin, y);
      line(f.what, kGuideFileColumn, y);
      y += kLineHeight;
    }
    line(Phrase::GuideLanguage, kMargin, 168);
    line(Phrase::GuideLanguageValues, kMargin, 168 + kLineHeight);
  }
  line(Phrase::GuideFooter, kMargin, kFooterY);
}

}  // namespace pelmora
