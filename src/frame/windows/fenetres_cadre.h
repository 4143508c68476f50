#pragma once

// Registers the frame's small windows by name: "Form_R", "Apropos", "F_HLP"
// and "F_Catalogue"; and the main window "WKORIM", which the start builds.
void enregistre_fenetres_cadre();
