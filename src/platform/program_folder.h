#pragma once

#include <QString>

namespace platform {

// The folder of the program file, where every file the program names lies.
// Tests point it at a temporary folder.
QString programFolder();
void setProgramFolder(const QString& folder);

// The entry of `folder` whose name equals `name` without regard to case, or
// folder/name when there is none (the spelling a new file gets).
QString findName(const QString& folder, const QString& name);

// findName in the program folder.
QString inProgramFolder(const QString& name);

}  // namespace platform
