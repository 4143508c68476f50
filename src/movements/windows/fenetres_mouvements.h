#pragma once

// Registers the windows of the pupil movements by name, for the main window's
// commands: the transfer window Form17A.
void enregistre_fenetres_mouvements();
