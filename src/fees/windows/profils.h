#pragma once

// What tells the fees window from the advances window: one window class
// (Sit_Soc.h) shows either, by its profile.

#include "data/grand_livre.h"

#include <QString>

struct ProfilSituation {
    // A caption in French and in Arabic.
    struct Legende {
        const char* fr;
        const char* ar;
        QString texte(bool arabe) const;
    };

    const char* fenetre;  // the form's name, under which it is registered
    Sorte sorte;          // the payments table and the total field
    // The title: fixed, or this prefix followed by the next school year
    // ("2024_2025" while 2023 is open).
    Legende titre;
    bool titre_annee_suivante;
    Legende zoom;       // Label2(0)
    Legende quitter;    // Label2(2)
    Legende versement;  // Label1(35), heading of the classes' amounts
    // The parts only the fees window has.
    bool langue_impression;    // Combo1 and its heading Label4
    bool impression_moyennes;  // Image1(6) with Label2(6)
    bool ligne_totaux;         // TT(1) to TT(3) under the classes grid
    bool noms_latins;          // the hidden grid Grid4 of the Latin names
};

const ProfilSituation& profil_frais();
const ProfilSituation& profil_avances();
