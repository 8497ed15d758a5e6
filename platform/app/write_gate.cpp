/*
 * One process-wide closed flag and a count of live WatcherWrites together decide whether writes
 * pass.
 */
#include "platform/app/write_gate.h"

#include "platform/app/atomic_file.h"

namespace pelmora::platform {

namespace {

struct Gate {
  bool closed = false;
  // A count, so overlapping WatcherWrites hold until the last ends.
  int watcherWrites = 0;
};

Gate& TheGate() {
  static Gate gate;
  return gate;
}

}  // namespace

void CloseWrites() {
  TheGate().closed = true;
}

// Also zeroes the count, so no WatcherWrite may be alive here.
void OpenWrites() {
  TheGate() = Gate{};
}

bool WritesOpen() {
  const Gate& gate = TheGate();
  return !gate.closed || gate.watcherWrites > 0;
}

void RequireWritesOpen(const std::string& path) {
  if (!WritesOpen()) throw EFileWriteError(path, "a replay is being watched");
}

WatcherWrite::WatcherWrite() {
  ++TheGate().watcherWrites;
}

WatcherWrite::~WatcherWrite() {
  --TheGate().watcherWrites;
}

}  // namespace pelmora::platform
