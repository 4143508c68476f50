#pragma once

// Registers the password prompt "Form_v2" and the password change "New_MPS"
// in the registry of windows by name.
void enregistre_fenetres_verrou();
