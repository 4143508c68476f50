#pragma once

// The program as its main starts it: the desktop's message boxes and printer
// check, every window registered by name, the main window built, the start-up
// sequence run on it and the window shown over the whole screen. The
// QApplication exists; the caller runs its event loop.

#include <memory>

class WKORIM;

std::unique_ptr<WKORIM> demarre_programme();

// Every window of the program registered by its name, as the start does it.
void enregistre_fenetres();
