// The sound layer's log (murio.debug beside the executable) and its checks.
#pragma once

#include <cstdint>
#include <string>

#include "platform/app/debug_log.h"

namespace pelmora::sound {

// The sound unit's log; tests redirect its folder and reset its counter.
platform::DebugLog& MurioLog();

// One line in murio.debug; the program goes on.
void MurioDebugLog(const std::string& text);
// 0 passes; any other code writes text + the error-code suffix and ends the program.
uint32_t MurioCheck(uint32_t code, const std::string& text);
// One line, then the program ends: a caller asked for something that cannot be.
void MurioFatal(const std::string& text);

}  // namespace pelmora::sound
