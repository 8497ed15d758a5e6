// The display layer's log (vexa.debug) and its checks.
#pragma once

#include <cstdint>
#include <string>

#include "platform/app/debug_log.h"

namespace pelmora::display {

using platform::DebugLog;

// The display unit's log; tests redirect its folder and reset its counter.
DebugLog& VexaLog();

// One line in vexa.debug; the program goes on.
void VexaDebugLog(const std::string& text);
// 0 passes; any other code writes text + the error-code suffix and ends the program.
uint32_t VexaCheck(uint32_t code, const std::string& text);
// Progress texts of the display layer are not kept.
inline void VexaTrace(const std::string&) {}
// The progress text of where a surface went by its capabilities; subject names it
// ("サーフェス", "バックバッファ").
void VexaTracePlacement(const std::string& subject, uint32_t caps);

}  // namespace pelmora::display
