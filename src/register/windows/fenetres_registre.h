#pragma once

// Registers the windows of the pupil register by name, for the main window's
// commands: the inscription window Form3, the quick search Form4, the class
// picker Q_classe, the dossier maj, and the dossier's pupil picker Form24A
// and letter to the parents Form23A.
void enregistre_fenetres_registre();
