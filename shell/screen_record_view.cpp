// The record view, until it arrives: back to the theme select.
#include "shell/main.h"

namespace pelmora {

void TForm1::RecordViewScreen() {
  Frame.ScreenState = ScreenThemeSelect;
}

}  // namespace pelmora
