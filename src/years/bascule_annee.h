#pragma once

// The year switch: the open year database closed, the shared year state set
// to another year of INI, its file opened with its table recordsets. The
// choice of an earlier year, the closing (to the new year, and back to the
// closed one when it fails) and the quick search go through it.

#include <QString>

#include <optional>

// The shared year state that names the open year.
struct AnneeEnPlace {
    int annee_courante = 0;
    int annee_ouverte = 0;  // 1 the newest year of INI, 0 an earlier year (read-only)
    int nombre_classes = 0;
    QString fichier_annee;
};

// The year open now, to come back to.
AnneeEnPlace annee_en_place();
// A year of INI with its Nb_Classes; `derniere` when it is INI's last year.
AnneeEnPlace annee_de_l_ini(int annee, int nb_classes, bool derniere);

enum class Bascule {
    Faite,        // the year is open
    Inexistante,  // no file of that year: nothing changed, nothing was said
    Rouverte,     // the file did not open (the user was told, and left the repair) or holds
                  // another year (the user was told which): the year that was open is open again
};

// Switches to `cible`. Callers say "Base de données inexistante" themselves,
// in their window's words. A file that does not open goes the repair way of
// ouvre_base_annee; when the year is still closed after it, `repli` is opened
// again. With no year to fall back on, or a fallback that does not open
// either, the program ends with its message: it cannot run without a year.
Bascule bascule_annee(const AnneeEnPlace& cible, const std::optional<AnneeEnPlace>& repli);
// The same, falling back on the year open now.
Bascule bascule_annee(const AnneeEnPlace& cible);
