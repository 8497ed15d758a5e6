/*
 * Sends the display layer's messages and result checks to one shared log, and words a surface's
 * memory placement from its capability bits.
 */
#include "display/vexa_debug.h"

#include "platform/video/video_service.h"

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

void VexaTracePlacement(const std::string& subject, uint32_t caps) {
  // Tested first: the next branch would match non-local video memory too and hide the difference.
  if ((caps & video::kCapsVideoMemory) && (caps & video::kCapsNonLocalVidMem)) {
    VexaTrace(subject + "をノンローカルビデオメモリに配置します");
  } else if (caps & video::kCapsVideoMemory) {
    VexaTrace(subject + "をビデオメモリに配置します");
  } else if (caps & video::kCapsSystemMemory) {
    VexaTrace(subject + "をシステムメモリに配置します");
  } else {
    VexaTrace(subject + "をドライバのデフォルトの位置(おそらくビデオメモリ)に配置します");
  }
}

}  // namespace pelmora::display
