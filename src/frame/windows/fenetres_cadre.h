#pragma once

// Registers the frame's small windows by name: "Form_R", "Apropos", "F_HLP"
// and "F_Catalogue".
void enregistre_fenetres_cadre();
