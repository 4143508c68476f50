#pragma once

#include <QString>

namespace platform {

// Holds an exclusive system lock (flock) on the lock file Velmora.lock of the
// program folder for the life of the process, so a second copy started on the
// same folder can tell and stop. The system frees the lock when the process
// ends, however it ends, so a lock no process holds is free whatever the file
// holds (nothing, garbage, a dead process, another computer's name).
bool acquireSingleInstance(const QString& folder);
void releaseSingleInstance();

// Why the last acquireSingleInstance failed when no other copy holds the lock:
// the lock file could not be created (a read-only folder, a full disk). Empty
// when another copy runs.
QString singleInstanceFailure();

}  // namespace platform
