#pragma once

// Registers the windows of the pupil register by name, for the main window's
// commands: the inscription window Form3 and the class picker Q_classe.
void enregistre_fenetres_registre();
