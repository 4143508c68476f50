#pragma once

#include <QString>

namespace platform {

// The program's name: the title of its boxes and of its main window, and the
// creator named in its PDF files.
inline QString programName()
{
    return QStringLiteral("Velmora");
}

}  // namespace platform
