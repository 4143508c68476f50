#pragma once

// The annulment of the last closing: the newest year's INI row is removed,
// then its file deleted, and the program starts over on the year before.

enum class Annulation {
    Faite,         // row and file gone; "annulation terminée" was shown
    FichierReste,  // the row is gone but the file stayed (the user was told): the next
                   // closing replaces it
    Refusee,       // the year before does not open whole, or the row could not be removed
                   // (the user was told): nothing deleted, the newest year open
};

// In this order: the year before checked (its file must open whole, else the
// newest year would be the only copy left), the year database closed, the
// last INI row removed, the year file deleted; annee_courante and
// nombre_classes then name the new last year of INI. The caller runs the
// start-up again unless it was refused.
Annulation annule_cloture();

// The menu "Annuler la dernière clôture": the level-2 lock, the refusal on
// the initial year, the warning F_ecrase, the annulment, then the start-up
// again on the year before.
void menu_annule();
