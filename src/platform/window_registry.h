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
// A window the program shows by a road of its own, never by name (the main
// window, the report preview, the folder chooser): registered all the same,
// so that every window the program shows is known by its name.
void registerWindowShownElsewhere(const QString& name);
void unregisterWindow(const QString& name);
// Forgets every window (tests, between two tests).
void unregisterAllWindows();
bool windowRegistered(const QString& name);
// Whether the registered window opens by its name.
bool windowOpensByName(const QString& name);
// Every name registered, in alphabetical order (the checks that sweep every window).
QStringList registeredWindows();

// Shows the registered window; a window not yet there (or shown only by a
// road of its own) says "Fonction non disponible" and returns false.
bool showWindow(const QString& name);

}  // namespace platform
