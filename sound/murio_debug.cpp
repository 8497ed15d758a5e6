/*
 * Passes the sound layer's messages, checks and fatal errors to one shared log.
 */
#include "sound/murio_debug.h"

namespace pelmora::sound {

platform::DebugLog& MurioLog() {
  // Built on the first call, so static initialisers can log too.
  static platform::DebugLog log("murio.debug");
  return log;
}

void MurioDebugLog(const std::string& text) {
  MurioLog().Write(text);
}

uint32_t MurioCheck(uint32_t code, const std::string& text) {
  return MurioLog().Check(code, text);
}

void MurioFatal(const std::string& text) {
  MurioLog().Fatal(text);
}

}  // namespace pelmora::sound
