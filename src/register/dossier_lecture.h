#pragma once

// The read-only dossier of one pupil of the open year (Maj_Bis): the pupil as
// the dossier reads him, and his place among every pupil of the year in the
// order of their numbers, so that "k / n" is the same at every opening.

#include "platform/error.h"
#include "register/dossier.h"

#include <optional>

struct DossierLu {
    FicheEleve fiche;
    qint64 rang = 0;    // k, from 1
    qint64 nombre = 0;  // n, every pupil of the year, those who left included
};

// The pupil `eleve` (0 or more), or the first pupil by number when `eleve` is
// negative; none when there is no such pupil.
platform::Result<std::optional<DossierLu>> lit_dossier_lecture(qint32 eleve);

// "Elève radié le" and the date label: inverse_date of the stored sortie, so
// an exit date yyyy/mm/dd reads dd/mm/yyyy and a pupil on the roll "//" (a
// Null or empty sortie too).
QString date_radiation(const FicheEleve& fiche);
