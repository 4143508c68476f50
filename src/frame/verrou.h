#pragma once

// The two password locks: the level-2 guard of the sensitive commands, the
// check and the save of the password change window.

#include <QString>

// Run first by every command that the level-2 lock guards: asks the password
// through "Form_v2" when a level-2 password is set. True when the command may
// go on.
bool garde_niveau2();

// Whether level 1 or 2 is locked: the length word of its record as read into
// config_brute is above 0.
bool niveau_verrouille(int niveau);

// The check of the password change: texte3 (typed current password) must open
// the stored password in texte, and texte4 (new) must equal texte5
// (confirmation). Each failure shows its message and adds one to
// `controles_negatifs`; a right current password starts the count again.
bool CTRL_Mot_Passe(int& controles_negatifs);

// Stores texte5 as the password of level 1 or 2: its hash, coded with the
// installation's factor, as record 10 or 11 of Velmora.cfg, then in
// config_brute and mot_passe1 or mot_passe2. An empty texte5 removes the lock.
// False, with a message, when the file could not be written: the old file and
// the memory copy stay as they were.
bool sauve_mot_passe(int niveau);

// Empties the shared texts that held typed passwords.
void efface_mots_tapes();
