#include "display/vexa_debug.h"

namespace pelmora::display {

DebugLog& VexaLog() {
  static DebugLog log("vexa.debug");
  return log;
}

void VexaDebugLog(const std::string& text) {
  VexaLog().Write(text);
}

uint32_t VexaCheck(uint32_t code, const std::string& text) {
  return VexaLog().Check(code, text);
}

}  // namespace pelmora::display
