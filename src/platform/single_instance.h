#pragma once

#include <QString>

namespace platform {

// Holds an exclusive system lock (flock) on the program folder, open for the
// life of the process, and on its lock file Velmora.lock, so a second copy
// started on the same folder can tell and stop, even once the lock file has
// been deleted by hand. The system frees the locks when the process ends,
// however it ends, so a lock no process holds is free whatever the file holds
// (nothing, garbage, a dead process, another computer's name).
bool acquireSingleInstance(const QString& folder);
void releaseSingleInstance();

// Why the last acquireSingleInstance failed when no other copy holds the lock:
// the lock file could not be created (a read-only folder, a full disk). Empty
// when another copy runs.
QString singleInstanceFailure();

}  // namespace platform
