#pragma once

#include <QString>

namespace platform {

// Holds the lock file of the program folder for the life of the process, so a
// second copy started on the same folder can tell and stop. A lock left by a
// copy that died is taken over.
bool acquireSingleInstance(const QString& folder);
void releaseSingleInstance();

}  // namespace platform
