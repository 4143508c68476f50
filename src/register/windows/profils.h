#pragma once

// What tells the pupil's fields of one window from another's: the control
// names, places and captions each window gives them (ChampsEleve.h).

struct ProfilFiche;

// The inscription's pupil tab (Form3).
const ProfilFiche& fiche_inscription();
// The dossier's main panel (maj).
const ProfilFiche& fiche_dossier();
