// The name entry, until it arrives: straight to the title.
#include "shell/main.h"

namespace pelmora {

void TForm1::NameEntryScreen() {
  Frame.ScreenState = ScreenToTitle;
}

}  // namespace pelmora
