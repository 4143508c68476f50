#pragma once

#include <QString>

namespace platform {

// Holds the lock file of the program folder for the life of the process, so a
// second copy started on the same folder can tell and stop. A lock left by a
// copy that died is taken over.
bool acquireSingleInstance(const QString& folder);
void releaseSingleInstance();

// Why the last acquireSingleInstance failed when no other copy holds the lock:
// the lock file could not be written (a read-only folder, a full disk). Empty
// when another copy runs.
QString singleInstanceFailure();

}  // namespace platform
