#pragma once

// Earlier years are read only. While an earlier year is open (annee_ouverte
// 0), every write of the data layer to that year's records is refused here,
// with one message. The report work tables c_scol and Recap2 are no records:
// the prints of an earlier year still fill them. The upkeep that brings the
// totals back to their rows (the recount at opening, the repair) is no write
// of records either.

#include "database/database.h"

#include <QString>

// "Fonction non autorisée sur année antérieure".
QString texte_annee_anterieure();

// Whether the year open is an earlier year, viewed read-only.
bool annee_anterieure_ouverte();

// Refuses (error 3027, the message above) a write to `base` while it is the
// file of the earlier year that is open. Other files (a first initialisation's
// copy, a closing's new year, a repair's copy) are not that year's records.
platform::Status annee_modifiable(const platform::Database& base);
