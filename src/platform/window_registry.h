#pragma once

// Windows opened by name. The frame asks for a window of another subsystem by
// its name; main registers every window, so the frame builds and tests alone.

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Shows the window modally and returns once it has unloaded.
using WindowOpener = std::function<void()>;

void registerWindow(const QString& name, WindowOpener opener);
void unregisterWindow(const QString& name);
// Forgets every window (tests, between two tests).
void unregisterAllWindows();
bool windowRegistered(const QString& name);
// Every name registered, in alphabetical order (the checks that sweep every window).
QStringList registeredWindows();

// Shows the registered window; a window not yet there says "Fonction non
// disponible" and returns false.
bool showWindow(const QString& name);

}  // namespace platform
