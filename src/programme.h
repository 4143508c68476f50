#pragma once

// The program as its main starts it: the desktop's message boxes and printer
// check, every window registered by name, the main window built, the start-up
// sequence run on it and the window shown over the whole screen. The
// QApplication exists; the caller runs its event loop.

#include <memory>

class WKORIM;

std::unique_ptr<WKORIM> demarre_programme();

// Every window of the program registered by name, with the dossier's payment
// half (the checks that sweep every window register them so too).
void enregistre_fenetres();
