// The one gate every file the game writes of its own accord passes: settings, records,
// replays, the debug logs, the folders they go in, and the removal of old replays and of
// leftovers. While a replay is watched or verified the gate is closed for the whole run, so
// a file from someone else cannot make the game change the player's files, whichever screen
// it reaches. The one write a watcher asks for himself, a screenshot, goes through a
// WatcherWrite.
#pragma once

#include <string>

namespace pelmora::platform {

void CloseWrites();
// Opens the gate again (tests, and a run that is not a replay).
void OpenWrites();
bool WritesOpen();
// Throws EFileWriteError for `path` with the reason "a replay is being watched" while closed.
void RequireWritesOpen(const std::string& path);

// While one lives, the gate lets writes through: the write the watcher asked for.
class WatcherWrite {
 public:
  WatcherWrite();
  ~WatcherWrite();
  WatcherWrite(const WatcherWrite&) = delete;
  WatcherWrite& operator=(const WatcherWrite&) = delete;
};

}  // namespace pelmora::platform
