#pragma once

// Registers the windows of the pupil movements by name, for the main window's
// commands: the transfer window Form17A, the strike-off window Form17 and the
// reinstatement window Form22B.
void enregistre_fenetres_mouvements();
