#pragma once

// Registers the windows of the pupil movements by name, for the main window's
// commands: the transfer window Form17A, the strike-off window Form17, the
// reinstatement window Form22B, the choice of a sister file Import and the
// import window Import_W.
void enregistre_fenetres_mouvements();
