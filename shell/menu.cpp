// The menu pieces as the form's screens use them: over the pointer, the buttons, the pulse
// and the frame rate the form keeps.
#include "draw/menu_widgets.h"
#include "draw/show_help.h"
#include "platform/app/application.h"
#include "platform/text/text_renderer.h"
#include "shell/main.h"

namespace pelmora {

// Turns the form's pointer, buttons and settings into menu answers by passing them to the draw
// helpers. Each item asked about first adds its rectangle to Menu.ItemsShown, hit or not;
// ApplyControlsForFrame hands that list to ApplyControls and then empties it. Only an item that is
// hit goes on to its help line and the button test.
bool TForm1::MenuItemHit(int32_t x, int32_t y, int32_t w, int32_t h) {
  Menu.ItemsShown.push_back({x, y, w, h});
  return draw::MenuItemHit(Kit, Frame.PulseCounter, Input.MousePos.x, Input.MousePos.y, x, y, w, h);
}

bool TForm1::MenuItem(int32_t x, int32_t y, int32_t w, int32_t h, HelpLine help) {
  if (!MenuItemHit(x, y, w, h)) return false;
  ShowHelp(help);
  return MenuClick();
}

bool TForm1::MenuItem(int32_t x, int32_t y, int32_t w, int32_t h, std::string_view help,
                      int32_t helpCol, int32_t helpRow) {
  if (!MenuItemHit(x, y, w, h)) return false;
  ShowHelp(help, helpCol, helpRow);
  return MenuClick();
}

void TForm1::ShowHelp(std::string_view text, int32_t col, int32_t row) {
  draw::ShowHelp(Kit, *textRenderer_, text, col, row, Settings.ChipHelp);
}

bool TForm1::MenuItem(int32_t x, int32_t y, int32_t w, int32_t h) {
  return MenuItemHit(x, y, w, h) && MenuClick();
}

bool TForm1::HeldMenuItem(int32_t x, int32_t y, int32_t w, int32_t h, HelpLine help) {
  if (!MenuItemHit(x, y, w, h)) return false;
  ShowHelp(help);
  // The bare button state, not MenuClick: this stays true on every call while the left button is
  // down over the item, whatever ClickHoldFrames says.
  return Input.LeftButtonDown;
}

bool TForm1::MenuClick() {
  // FormMouseUp zeroes ClickHoldFrames, so a new press does not wait out the last one's hold.
  return draw::MenuClick(Input.LeftButtonDown, Input.RightButtonDown, Input.ClickHoldFrames,
                         Frame.CurrentFps);
}

void TForm1::ShowHelp(HelpLine help) {
  const CellPlace at = HelpPlace(help);
  draw::ShowHelp(Kit, *textRenderer_, HelpText(Lang, help), at.Col, at.Row, Settings.ChipHelp);
}

void TForm1::DrawMenuBackdrop() {
  draw::DrawMenuBackdrop(Kit, Menu.BackdropScroll);
}

void TForm1::DrawPointer() {
  draw::DrawPointer(Kit, Input.MousePos.x, Input.MousePos.y,
                    [this](int32_t x, int32_t y) { MovePointer(x, y); });
}

void TForm1::SetTextRenderer(text::TextRenderer* renderer) {
  // Null selects nullText_, so ShowHelp can dereference textRenderer_ unchecked. The form does not
  // own a renderer passed in, which must outlive its use here.
  textRenderer_ = renderer ? renderer : nullText_.get();
}

}  // namespace pelmora
